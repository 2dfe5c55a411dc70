#!/usr/bin/env python3
"""End to end: the leftover scan of a batch of programs that real installers put into a Wine
prefix, against the scans of the same programs one at a time.

  batch_scan_test.py --cli tavik-cli.exe --fixtures DIR --prefix WINEPREFIX --home HOME [-v ...]

Tessellate Studio and Prismfold Helper (NSIS) and Quillmark Draft (Windows Installer) are installed
as leftover_scan_test.py installs them. While they are installed, and again after the own
uninstallers of Tessellate Studio and Quillmark Draft ran (scanning their saved records), each
program is scanned alone (`tavik-cli scan --index N --json`) and all of them as one batch
(`tavik-cli scan --index A --index B --index C --json`, in two orders): every program's items in
the batch must be exactly those of its scan alone, field by field and in the same order.

The prefix is left as it was found, by leftover_scan_test.py's clean-up.
"""
import argparse
import json
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import installers_test as wine_tools  # noqa: E402  (the Wine helpers of the installers test)
import leftover_scan_test as scan_test  # noqa: E402  (its fixtures and clean-up)

ARGS = None
NAMES = ("Tessellate Studio", "Prismfold Helper", "Quillmark Draft")
ORDERS = (NAMES, ("Quillmark Draft", "Tessellate Studio", "Prismfold Helper"))


def scan(*arguments):
    """tavik-cli scan ... --json, parsed."""
    result = scan_test.cli("scan", *arguments, "--json")
    if result.returncode != 0:
        raise AssertionError("tavik-cli scan %s --json exited %d: %s" % (
            " ".join(arguments), result.returncode, result.stderr.decode(errors="replace")))
    return json.loads(result.stdout.decode("utf-8"))


def item_lines(result):
    """Every field of every item of one program's scan, one line each, in order."""
    lines = ["program " + json.dumps(result["program"], sort_keys=True)]
    for item in result["registry"]:
        lines.append("registry %s|%s|%s|%s|view64=%s" % (
            item["root"], item["key"], item["value"], item["data"], item["view64"]))
    for item in result["files"]:
        lines.append("file %s|%s|%s" % (item["path"], item["kind"], item["size"]))
    return lines


class BatchScanTest(unittest.TestCase):
    """Installs, scans alone and as a batch, uninstalls, scans the saved records alone and as a
    batch; the tests compare what setUpClass gathered."""

    @classmethod
    def setUpClass(cls):
        appdata = wine_tools.wine("cmd", "/c", "echo", "%APPDATA%").stdout.decode().strip()
        cls.tessellate = scan_test.tessellate_items(appdata)
        cls.helper = scan_test.helper_items(appdata)
        cls.quillmark = scan_test.quillmark_items(appdata)
        cls.around = scan_test.containers(appdata)
        present = [str(i) for i in cls.tessellate + cls.helper + cls.quillmark if i.exists()]
        if present:
            raise RuntimeError("the prefix is not clean: " + ", ".join(present))
        cls.existed_before = {str(i): i.exists() for i in cls.around}
        cls.pending_before = wine_tools.pending_operations()
        cls.scratch = tempfile.mkdtemp(prefix="batch-scan-")
        cls.addClassCleanup(scan_test.LeftoverScanTest.restore_prefix.__func__, cls)

        for setup in ("tessellate-studio-setup.exe", "prismfold-helper-setup.exe"):
            result = wine_tools.wine(os.path.join(ARGS.fixtures, setup), "/S")
            if result.returncode != 0:
                raise RuntimeError("%s /S exited %d" % (setup, result.returncode))
        msi = wine_tools.windows_path(os.path.join(ARGS.fixtures, "quillmark-draft.msi"))
        if wine_tools.wine("msiexec", "/i", msi, "/qn").returncode != 0:
            raise RuntimeError("msiexec /i quillmark-draft.msi /qn failed")
        if wine_tools.wine(scan_test.QUILLMARK + r"\quillmark.exe").returncode != 0:
            raise RuntimeError("quillmark.exe failed")

        listed = scan_test.cli("list", "--json", "--all")
        if listed.returncode != 0:
            raise RuntimeError("tavik-cli list --json --all exited %d" % listed.returncode)
        cls.saved = os.path.join(cls.scratch, "saved.json")
        with open(cls.saved, "wb") as f:
            f.write(listed.stdout)
        records = json.loads(listed.stdout.decode("utf-8"))
        cls.index = {}
        for name in NAMES:
            matches = [r["Index"] for r in records if r["DisplayName"] == name]
            if len(matches) != 1:
                raise RuntimeError("records named %s: %s" % (name, matches))
            cls.index[name] = matches[0]
        cls.record = {r["DisplayName"]: r for r in records}

        cls.installed = cls.scan_both_ways([])

        # The own uninstallers of two of them; the helper stays installed.
        program, arguments = wine_tools.split_command(
            cls.record["Tessellate Studio"]["UninstallString"])
        wine_tools.wine(program, *arguments, "/S")
        scan_test.wait_for(lambda: not any(i.exists() for i in cls.tessellate if not i.left))
        time.sleep(1)  # the uninstaller's copy ends after the last removal watched
        program, arguments = wine_tools.split_command(
            cls.record["Quillmark Draft"]["UninstallString"])
        wine_tools.wine(program, *arguments, "/qn")
        cls.after = cls.scan_both_ways(["--record", wine_tools.windows_path(cls.saved)])

    @classmethod
    def scan_both_ways(cls, source):
        """Each program alone, then the batch in each order: {"alone": {name: result},
        order: [result per program]}."""
        scans = {"alone": {name: scan(*source, "--index", str(cls.index[name]))
                           for name in NAMES}}
        for order in ORDERS:
            arguments = list(source)
            for name in order:
                arguments += ["--index", str(cls.index[name])]
            scans[order] = scan(*arguments)
        return scans

    def assert_batch_as_alone(self, scans):
        for name, result in scans["alone"].items():
            self.assertIsInstance(result, dict, "one program prints one object: " + name)
        for order in ORDERS:
            batch = scans[order]
            self.assertIsInstance(batch, list, "a batch prints an array")
            self.assertEqual([r["program"]["name"] for r in batch], list(order))
            for name, result in zip(order, batch):
                with self.subTest(order=", ".join(order), program=name):
                    self.assertEqual(item_lines(result), item_lines(scans["alone"][name]))

    def test_installed_programs_scanned_as_a_batch_give_their_items_alone(self):
        # Every program has registrations and files of its own while installed: the comparison
        # covers the class, installer and vendor areas, not empty lists.
        for name in NAMES:
            alone = self.installed["alone"][name]
            self.assertGreater(len(alone["registry"]), 3, name)
            self.assertGreater(len(alone["files"]), 0, name)
        thumbnailer = [i for i in self.installed["alone"]["Tessellate Studio"]["registry"]
                       if scan_test.THUMBNAILER_CLSID in i["key"]]
        self.assertNotEqual(thumbnailer, [], "the thumbnailer's class is not found")
        self.assert_batch_as_alone(self.installed)

    def test_command_lines_that_name_no_batch_are_refused(self):
        saved = wine_tools.windows_path(self.saved)
        index = str(self.index["Prismfold Helper"])
        cases = [
            [],                                                   # nothing named
            ["--record", saved],                                  # a saved list without --index
            ["--record", saved, "--name", "Prismfold Helper", "--index", index],
            ["--file", r"C:\x\y.exe", "--index", index],        # a file is scanned alone
            ["--file", r"C:\x\y.exe", "--file", r"C:\x\z.exe"],
            ["--record", saved, "--record", saved, "--index", index],
            ["--index"],                                          # an option without its value
            ["--json=yes", "--index", index],
        ]
        for arguments in cases:
            with self.subTest(arguments=arguments):
                result = scan_test.cli("scan", *arguments)
                self.assertEqual(result.returncode, 2, result.stderr.decode(errors="replace"))
                self.assertEqual(result.stdout, b"")

    def test_saved_records_after_their_uninstallers_scanned_as_a_batch(self):
        for name in ("Tessellate Studio", "Quillmark Draft"):
            self.assertGreater(len(self.after["alone"][name]["registry"]), 0, name)
        self.assert_batch_as_alone(self.after)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--cli", "--fixtures", "--prefix", "--home"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    wine_tools.ARGS = ARGS
    scan_test.ARGS = ARGS
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
