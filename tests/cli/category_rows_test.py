#!/usr/bin/env python3
"""tavik-cli's category rows and remove-entry, end to end in a Wine prefix: uninstall entries and
program folders made from the host, `list --category/--search` before and after `--analyze`, the
software cache it writes and the next run reads, the unchanged forms of `list`, and
`remove-entry` on a visible and on a hidden record.

  category_rows_test.py --cli tavik-cli.exe --prefix WINEPREFIX --home HOME [-v ...]

Whatever the test makes (entries, folders, the cache file) it removes again; a cache file that
was there before is put back.
"""
import json
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import wine_prefix  # noqa: E402
from wine_prefix import host_path, program_data, reg_string, texts, wine  # noqa: E402

ARGS = None
UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
KEY_PATH = r"\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall"  # as records show it
FOLDER = r"C:\TavikCli Programs"
HEADER = ("Caption\tSize\tInstalled\tVersion\tPublisher\tHelp link\tLocation\tRoot key\t"
          "Key path\tIndex\t64-bit")
MIB = 1024 * 1024
ENTRIES = ("TavikCli Lumen", "TavikCli Orbit", "TavikCli Twin", "TavikCli Twin 2")


def cli(*arguments):
    return texts(wine(ARGS.cli, *arguments))


def cache_files():
    return program_data("SoftwareCache.ini")


def import_reg(lines):
    wine_prefix.import_reg(lines, r"C:\tavikcli-fixture.reg")


def entry_lines(name, display_name, uninstall, **values):
    values = dict(DisplayName=display_name, UninstallString=uninstall, **values)
    key = "[" + UNINSTALL.replace("HKCU", "HKEY_CURRENT_USER") + "\\" + name + "]"
    return [key] + ["%s=%s" % (reg_string(v), reg_string(d)) for v, d in values.items()] + [""]


def key_exists(name):
    return wine_prefix.key_exists(UNINSTALL + "\\" + name)


def write_file(windows_path, size):
    path = host_path(windows_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.truncate(size)


def size_text(size):
    # FormatSize with the prefix's decimal point.
    for unit in ("KB", "MB", "GB"):
        size /= 1024.0
        if size < 1024 or unit == "GB":
            return "%.2f %s" % (size, unit)


def rows_of(output):
    lines = output.splitlines()
    assert lines and lines[0] == HEADER, output
    return [line.split("\t") for line in lines[1:]]


class CategoryRows(unittest.TestCase):
    """One program measured by the analysis (a 60 MB folder without InstallLocation), one with
    an install folder from the registry, and two of the same name (the second one is hidden)."""

    @classmethod
    def setUpClass(cls):
        cls.saved = {}
        for path in cache_files():
            with open(path, "rb") as f:
                cls.saved[path] = f.read()
            os.remove(path)
        shutil.rmtree(host_path(FOLDER), ignore_errors=True)
        write_file(FOLDER + r"\Lumen\unins000.exe", 4096)
        write_file(FOLDER + r"\Lumen\data\big.bin", 60 * MIB)
        write_file(FOLDER + r"\Lumen\data\small.bin", 1000)
        cls.lumen_size = 4096 + 60 * MIB + 1000
        write_file(FOLDER + r"\Orbit\orbit.bin", 10)
        import_reg(
            entry_lines("TavikCli Lumen", "TavikCli Lumen",
                        '"%s\\Lumen\\unins000.exe" /S' % FOLDER)
            + entry_lines("TavikCli Orbit", "TavikCli Orbit", r"%s\Orbit\u.exe" % FOLDER,
                          InstallLocation=FOLDER + r"\Orbit", DisplayVersion="0.9.3",
                          Publisher="Quillwork Labs")
            + entry_lines("TavikCli Twin", "TavikCli Twin", "twin.exe")
            + entry_lines("TavikCli Twin 2", "TavikCli Twin", "twin2.exe"))

    @classmethod
    def tearDownClass(cls):
        import_reg(["[-%s\\%s]" % (UNINSTALL.replace("HKCU", "HKEY_CURRENT_USER"), name)
                    for name in ENTRIES])
        shutil.rmtree(host_path(FOLDER), ignore_errors=True)
        for path in cache_files():
            os.remove(path)
        for path, data in cls.saved.items():
            with open(path, "wb") as f:
                f.write(data)

    def rows(self, *arguments):
        status, out, err = cli("list", *arguments)
        self.assertEqual(status, 0, err)
        return {row[0]: row for row in rows_of(out)}

    def test_1_rows_before_and_after_the_analysis(self):
        before = self.rows("--category", "all", "--search", "tavikcli")
        self.assertEqual(sorted(before), ["TavikCli Lumen", "TavikCli Orbit", "TavikCli Twin"])
        lumen = before["TavikCli Lumen"]
        self.assertEqual(len(lumen), 11)
        self.assertEqual(lumen[1:9], ["0 Byte", "", "-", "-", "-", "", "HKEY_CURRENT_USER",
                                      KEY_PATH + r"\TavikCli Lumen"])
        self.assertEqual(lumen[10], "0")
        orbit = before["TavikCli Orbit"]
        self.assertEqual(orbit[3:5], ["0.9.3", "Quillwork Labs"])
        self.assertEqual(orbit[6], FOLDER + "\\Orbit")
        self.assertEqual(self.rows("--category", "large", "--search", "TavikCli"), {})

        after = self.rows("--analyze", "--search", "TavikCli")
        lumen = after["TavikCli Lumen"]
        self.assertEqual(lumen[1], size_text(self.lumen_size))
        self.assertEqual(lumen[6].lower(), (FOLDER + "\\Lumen\\").lower())
        self.assertNotEqual(lumen[2], "", "the uninstaller's date")
        self.assertEqual(lumen[9], before["TavikCli Lumen"][9], "the same record index")
        self.assertEqual(after["TavikCli Orbit"][1], "10 Byte")

        caches = cache_files()
        self.assertEqual(len(caches), 1)
        with open(caches[0], "rb") as f:
            text = f.read()
        self.assertIn(b"[TavikCli Lumen]\r\nsize=%d\r\nUseSize=" % self.lumen_size, text)
        self.assertNotEqual(text[:3], b"\xef\xbb\xbf")

        # The next run shows what the cache supplied, not what the folder holds now.
        os.remove(host_path(FOLDER + r"\Lumen\data\small.bin"))
        large = self.rows("--category", "large", "--search", "TavikCli")
        self.assertEqual(sorted(large), ["TavikCli Lumen"])
        self.assertEqual(large["TavikCli Lumen"][1], size_text(self.lumen_size))
        self.assertEqual(large["TavikCli Lumen"][2], lumen[2])
        # Installed just now: recently installed; the other categories do not show it.
        self.assertIn("TavikCli Lumen", self.rows("--category", "recent", "--search", "Lumen"))
        for category in ("toolbars", "rarely", "updates"):
            self.assertEqual(self.rows("--category", category, "--search", "TavikCli"), {},
                             category)

        status, out, err = cli("list", "--json", "--search", "TavikCli Lumen")
        self.assertEqual(status, 0, err)
        rows = json.loads(out)
        self.assertEqual(len(rows), 1)
        self.assertEqual(sorted(rows[0]), ["Caption", "ImageIndex", "SubItems"])
        self.assertEqual(rows[0]["SubItems"], large["TavikCli Lumen"][1:])

    def test_2_the_record_forms_stay_as_they_were(self):
        status, out, err = cli("list")
        self.assertEqual(status, 0, err)
        self.assertTrue(out.splitlines()[0].split() ==
                        ["Index", "Name", "Version", "Publisher", "Size", "Installed", "View"], out)
        status, out, err = cli("list", "--json")
        self.assertEqual(status, 0, err)
        records = {r["DisplayName"]: r for r in json.loads(out)}
        # The record forms show the registry alone: no size from the cache.
        self.assertEqual(records["TavikCli Lumen"]["Size"], 0)
        self.assertEqual(records["TavikCli Lumen"]["UseSize"], "0 Byte")
        status, out, err = cli("list", "--json", "--all")
        self.assertEqual(status, 0, err)
        # HKEY_CURRENT_USER is read in both views: each entry twice, the second copy hidden.
        twins = [r for r in json.loads(out) if r["DisplayName"] == "TavikCli Twin"]
        self.assertEqual([r["Hidden"] for r in twins], [False, True, True, True])

    def test_3_bad_command_lines(self):
        for arguments in (["list", "--category", "bogus"], ["list", "--all", "--category", "all"],
                          ["list", "--search"], ["remove-entry"], ["remove-entry", "--index", "x"],
                          ["remove-entry", "--index", "-1"]):
            status, _, err = cli(*arguments)
            self.assertEqual(status, 2, arguments)
            self.assertTrue(err.startswith("tavik-cli: "), err)

    def test_4_remove_entry(self):
        status, out, err = cli("list", "--json", "--all")
        records = json.loads(out)
        # The first record of each key: HKEY_CURRENT_USER is read in both views, and the copy
        # that the second view reads is hidden.
        by_key = {}
        for r in records:
            by_key.setdefault(r["KeyPath"].rsplit("\\", 1)[-1], r)

        hidden = by_key["TavikCli Twin 2"]
        status, out, err = cli("remove-entry", "--index", str(hidden["Index"]))
        self.assertEqual(status, 1)
        self.assertIn("is hidden; nothing removed", err)
        self.assertTrue(key_exists("TavikCli Twin 2"))

        status, out, err = cli("remove-entry", "--index", str(len(records) + 5))
        self.assertEqual(status, 1)
        self.assertIn("no record", err)

        orbit = by_key["TavikCli Orbit"]
        status, out, err = cli("remove-entry", "--index", str(orbit["Index"]))
        self.assertEqual(status, 0, err)
        lines = out.split("\n")
        self.assertEqual(lines[0], "Removed the uninstall entry of record %d (TavikCli Orbit): "
                                   "HKEY_CURRENT_USER%s\\TavikCli Orbit" % (orbit["Index"], KEY_PATH))
        # The key was kept in an undo run first, which the output names.
        self.assertRegex(lines[1], r"^Undo:\d{8}-\d{6}(-\d+)? \(tavik-cli restore --run ")
        self.assertEqual(lines[2:], [""])
        self.assertFalse(key_exists("TavikCli Orbit"))
        self.assertTrue(os.path.isdir(host_path(FOLDER + r"\Orbit")), "the program stays")


def main():
    global ARGS
    ARGS, rest = wine_prefix.command_line("--cli", timeout=180)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
