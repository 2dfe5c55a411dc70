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
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import leftover_scan_test as scan_test  # noqa: E402  (its fixtures and clean-up)
import wine_prefix  # noqa: E402
from leftover_scan_test import scan_json  # noqa: E402
from wine_prefix import windows_path  # noqa: E402

NAMES = ("Tessellate Studio", "Prismfold Helper", "Quillmark Draft")
ORDERS = (NAMES, ("Quillmark Draft", "Tessellate Studio", "Prismfold Helper"))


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
        scan_test.prepare(cls, "batch-scan-")
        scan_test.install_programs()
        scan_test.save_records(cls, NAMES)
        cls.installed = cls.scan_both_ways([])
        scan_test.run_own_uninstallers(cls)
        cls.after = cls.scan_both_ways(["--record", windows_path(cls.saved)])

    @classmethod
    def scan_both_ways(cls, source):
        """Each program alone, then the batch in each order: {"alone": {name: result},
        order: [result per program]}."""
        scans = {"alone": {name: scan_json(*source, "--index", str(cls.index[name]))
                           for name in NAMES}}
        for order in ORDERS:
            arguments = list(source)
            for name in order:
                arguments += ["--index", str(cls.index[name])]
            scans[order] = scan_json(*arguments)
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
        saved = windows_path(self.saved)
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
    scan_test.ARGS, rest = wine_prefix.command_line("--cli", "--fixtures")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
