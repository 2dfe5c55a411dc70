#!/usr/bin/env python3
"""tavik-cli's export and context-menu commands, end to end in a Wine prefix:

  export        uninstall entries made from the host (one with a name that the ANSI code page
                cannot hold entirely) are written in record order, the whole blocks compared;
                the ".txt" rule; bad command lines and a folder that does not exist.
  context-menu  with TavikUninstaller.exe missing beside tavik-cli (the test runs a copy of
                tavik-cli from a folder of its own): one line on standard error, exit code 1,
                and no hand-over file left behind; a missing FILE; bad command lines;
                --register and --unregister undo each other.

  export_hand_over_test.py --cli tavik-cli.exe --prefix WINEPREFIX --home HOME [-v ...]

Whatever the test makes (entries, files, the verb's key) it removes again.
"""
import json
import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import wine_prefix  # noqa: E402
from wine_prefix import host_path, program_data, reg_string, texts, wine  # noqa: E402

ARGS = None
UNINSTALL = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall"
KEY_PATH = r"\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall"  # as records show it
FOLDER = r"C:\tavik-export-test"
ENTRIES = ("TavikExport Lumen", "TavikExport Kaffee")
VERB = r"HKCU\Software\Classes\*\shell\TavikUninstaller.ForcedUninstall"


def run(cli, *arguments):
    return texts(wine(cli, *arguments))


def hand_over_files():
    return program_data("HandOver", "*")


def import_reg(lines):
    wine_prefix.import_reg(lines, FOLDER + r"\fixture.reg")


def entry_lines(key, **values):
    return (["[%s\\%s]" % (UNINSTALL, key)] +
            ["%s=%s" % (reg_string(v), reg_string(d)) for v, d in values.items()] + [""])


def crlf_lines(data):
    assert data.endswith(b"\r\n"), data[-20:]
    lines = data[:-2].split(b"\r\n")
    assert not any(b"\r" in line or b"\n" in line for line in lines), "bare line ends"
    return lines


class Export(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(host_path(FOLDER), ignore_errors=True)
        os.makedirs(host_path(FOLDER))
        import_reg(
            entry_lines(ENTRIES[0], DisplayName="TavikExport Lumen", DisplayVersion="2.1.0",
                        Publisher="Quillwork Labs", HelpLink="https://lumen.example/help",
                        UninstallString=r'"C:\Lumen\unins000.exe" /S')
            # A name with a letter of code page 1252 and one no ANSI code page of the West holds.
            + entry_lines(ENTRIES[1], DisplayName="TavikExport Caf\u00e9 \u4e2d",
                          UninstallString=r"C:\Kaffee\u.exe"))

    @classmethod
    def tearDownClass(cls):
        import_reg(["[-%s\\%s]" % (UNINSTALL, key) for key in ENTRIES])
        shutil.rmtree(host_path(FOLDER), ignore_errors=True)

    def test_1_the_whole_list_in_record_order(self):
        status, out, err = run(ARGS.cli, "export", "--file", FOLDER + r"\Software List")
        self.assertEqual(status, 0, err)
        path = FOLDER + r"\Software List.txt"
        with open(host_path(path), "rb") as f:
            data = f.read()
        self.assertNotEqual(data[:3], b"\xef\xbb\xbf")
        lines = crlf_lines(data)
        self.assertEqual(lines[0], b"=" * 36)
        self.assertEqual(lines[1], b"Software List")
        self.assertEqual(lines[2], b"Application Version:0.1.0.0")  # tavik-cli's own version
        self.assertEqual(lines[3], b"Windows 7")
        self.assertRegex(lines[4], rb"^Exported Time:\d\d-\d\d-\d{4} \d\d:\d\d:\d\d$")
        self.assertEqual(lines[5:7], [b"=" * 36, b""])
        blocks = [lines[i:i + 10] for i in range(7, len(lines), 10)]
        self.assertTrue(all(len(b) == 10 and b[8:] == [b"-" * 46, b""] for b in blocks), blocks)

        # The same programs, in the same order, as the visible records of "list --json".
        status, out, err = run(ARGS.cli, "list", "--json")
        self.assertEqual(status, 0, err)
        names = [r["DisplayName"] for r in json.loads(out)]
        self.assertEqual(len(blocks), len(names))
        self.assertEqual(out_of(blocks), [("Software Name: " + n).encode("cp1252", "replace")
                                          for n in names])
        self.assertIn("Wrote %d programs to %s\n" % (len(names), path), run(
            ARGS.cli, "export", "--file", path)[1])

        by_name = {b[0]: b for b in blocks}
        self.assertEqual(by_name[b"Software Name: TavikExport Lumen"][:8], [
            b"Software Name: TavikExport Lumen",
            b"Version: 2.1.0",
            b"Publisher: Quillwork Labs",
            b"Install Time: ",
            b"Size: 0 Byte",
            b"Help info: https://lumen.example/help",
            b"Registry Key: HKEY_CURRENT_USER" + KEY_PATH.encode() + b"\\TavikExport Lumen",
            b'Uninstall Command: "C:\\Lumen\\unins000.exe" /S',
        ])
        # The letter the code page holds is its byte; the one it lacks is "?".
        kaffee = by_name[b"Software Name: TavikExport Caf\xe9 ?"]
        self.assertEqual(kaffee[6], b"Registry Key: HKEY_CURRENT_USER" + KEY_PATH.encode() +
                         b"\\TavikExport Kaffee")

    def test_2_txt_rule_and_failures(self):
        for chosen, written in ((r"\list.TXT.bak", r"\list.TXT.bak"), (r"\list.csv", r"\list.csv.txt")):
            status, out, err = run(ARGS.cli, "export", "--file", FOLDER + chosen)
            self.assertEqual(status, 0, err)
            self.assertTrue(os.path.isfile(host_path(FOLDER + written)), written)
            self.assertTrue(out.endswith(" to %s%s\n" % (FOLDER, written)), out)
        status, out, err = run(ARGS.cli, "export", "--file", FOLDER + r"\no\such\folder\list")
        self.assertEqual(status, 1)
        self.assertEqual(err, "tavik-cli: export: cannot write %s\\no\\such\\folder\\list.txt\n"
                         % FOLDER)
        for arguments in (["export"], ["export", "--file"], ["export", "--file", ""],
                          ["export", "--file", "a", "b"], ["export", "--json"]):
            status, _, err = run(ARGS.cli, *arguments)
            self.assertEqual(status, 2, arguments)
            self.assertTrue(err.startswith("tavik-cli: export: "), err)


def out_of(blocks):
    return [b[0] for b in blocks]


class ContextMenu(unittest.TestCase):
    """tavik-cli runs from a folder of its own, where TavikUninstaller.exe is surely missing."""

    @classmethod
    def setUpClass(cls):
        shutil.rmtree(host_path(FOLDER), ignore_errors=True)
        os.makedirs(host_path(FOLDER + r"\bin"))
        shutil.copy(ARGS.cli, host_path(FOLDER + r"\bin\tavik-cli.exe"))
        cls.cli = FOLDER + r"\bin\tavik-cli.exe"
        with open(host_path(FOLDER + r"\target.exe"), "wb") as f:
            f.write(b"MZ")

    @classmethod
    def tearDownClass(cls):
        wine("reg", "delete", VERB, "/f")
        shutil.rmtree(host_path(FOLDER), ignore_errors=True)

    def test_1_the_program_missing(self):
        before = hand_over_files()
        status, out, err = run(self.cli, "context-menu", FOLDER + r"\target.exe")
        self.assertEqual(status, 1, out + err)
        self.assertEqual(out, "")
        self.assertRegex(err, r"^tavik-cli: context-menu: cannot start "
                              + re.escape(FOLDER + r"\bin\TavikUninstaller.exe") +
                         r" \(error \d+[^\n]*\)\n$")
        self.assertEqual(hand_over_files(), before, "the hand-over file is removed again")

    def test_2_bad_command_lines(self):
        status, out, err = run(self.cli, "context-menu", FOLDER + r"\missing.exe")
        self.assertEqual((status, err), (1, "tavik-cli: context-menu: no such file: %s\\missing.exe\n"
                                         % FOLDER))
        status, out, err = run(self.cli, "context-menu", FOLDER)
        self.assertEqual(status, 1, "a folder is no file")
        for arguments in ([], ["a", "b"], ["--bogus"], ["--register", "x"]):
            status, _, err = run(self.cli, "context-menu", *arguments)
            self.assertEqual(status, 2, arguments)
            self.assertTrue(err.startswith("tavik-cli: context-menu: "), err)

    def test_3_register_and_unregister(self):
        status, out, err = run(self.cli, "context-menu", "--register")
        self.assertEqual(status, 0, err)
        query = wine("reg", "query", VERB + r"\command", "/ve")
        self.assertEqual(query.returncode, 0)
        self.assertIn('"%s" context-menu "%%1"' % self.cli,
                      query.stdout.decode("utf-8", "replace"))
        query = wine("reg", "query", VERB, "/ve")
        self.assertIn("Forced Uninstall with Tavik Uninstaller",
                      query.stdout.decode("utf-8", "replace"))
        for _ in range(2):  # the second time there is nothing to remove: still done
            status, out, err = run(self.cli, "context-menu", "--unregister")
            self.assertEqual(status, 0, err)
            self.assertNotEqual(wine("reg", "query", VERB).returncode, 0)


def main():
    global ARGS
    ARGS, rest = wine_prefix.command_line("--cli", timeout=180)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
