#!/usr/bin/env python3
"""tavik-cli uninstall from a script: the NSIS and the MSI demo programs, put into the prefix by
their real installers, removed in one quiet batch (an NSIS program with its own quiet value, one
without, quiet through its installer kind, and a Windows Installer product), each journaled before
its uninstaller ran and scanned from the journal; a program without a silent form refused, its
kind named; an uninstaller that cannot be started reported and logged as not run.

Prints the figure "quiet=Q/N": the installed programs removed quietly, out of those whose
installer kind has a quiet form.

  uninstall_test.py --cli tavik-cli.exe --fixtures DIR --prefix WINEPREFIX --home HOME [-v ...]
"""
import json
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import wine_prefix  # noqa: E402
from wine_prefix import drive_c, key_exists, log_lines, windows_path, wine  # noqa: E402

ARGS = None

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
USER_UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
SESSION_MANAGER_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager"
PENDING_VALUE = "PendingFileRenameOperations"
LUMEN_KEY = UNINSTALL_KEY + r"\Lumen Notes"
KESTREL_KEY = UNINSTALL_KEY + r"\Kestrel Clock"
KESTREL_FOLDER = r"C:\Program Files (x86)\Kestrel Clock"
CINDER_KEY = UNINSTALL_KEY + r"\{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}"


def cli(*arguments):
    return wine(ARGS.cli, *arguments)


def pending_operations():
    result = wine("reg", "query", SESSION_MANAGER_KEY, "/v", PENDING_VALUE)
    return result.stdout if result.returncode == 0 else None


class UninstallCommandTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.pending_before = pending_operations()
        for key in (LUMEN_KEY, KESTREL_KEY, CINDER_KEY):
            if key_exists(key):
                raise RuntimeError(key + " is installed already: the prefix is not clean")
        lumen = wine(os.path.join(ARGS.fixtures, "lumen-notes-setup.exe"), "/S")
        kestrel = wine(os.path.join(ARGS.fixtures, "kestrel-clock-setup.exe"), "/S")
        cinder = wine("msiexec", "/i", windows_path(os.path.join(ARGS.fixtures,
                                                                 "cinder-ledger.msi")), "/qn")
        if lumen.returncode or kestrel.returncode or cinder.returncode \
                or not all(key_exists(k) for k in (LUMEN_KEY, KESTREL_KEY, CINDER_KEY)):
            raise RuntimeError("the demo programs were not installed")

    @classmethod
    def tearDownClass(cls):
        # Whatever a failure left behind goes, so that the next suites find a clean prefix.
        if key_exists(CINDER_KEY):
            wine("msiexec", "/x", "{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}", "/qn")
        if key_exists(LUMEN_KEY):
            wine(os.path.join(drive_c(), "Program Files (x86)", "Lumen Notes", "uninst.exe"), "/S")
        if key_exists(KESTREL_KEY):
            wine(os.path.join(drive_c(), "Program Files (x86)", "Kestrel Clock", "uninst.exe"), "/S")
        wine("reg", "delete", USER_UNINSTALL_KEY + r"\TavikCli Loud", "/f")
        wine("reg", "delete", USER_UNINSTALL_KEY + r"\TavikCli Missing", "/f")

    def add_entry(self, key, name, command):
        wine("reg", "add", USER_UNINSTALL_KEY + "\\" + key, "/v", "DisplayName", "/d", name, "/f")
        wine("reg", "add", USER_UNINSTALL_KEY + "\\" + key, "/v", "UninstallString", "/d",
             command, "/f")

    def test_0_the_list_names_each_programs_installer(self):
        result = cli("list", "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        kinds = {r["DisplayName"]: r["installer"] for r in json.loads(result.stdout.decode("utf-8"))}
        self.assertEqual(kinds.get("Lumen Notes"), "nsis")
        self.assertEqual(kinds.get("Kestrel Clock"), "nsis")
        self.assertEqual(kinds.get("Cinder Ledger"), "msi")
        # Kestrel Clock's entry has no quiet value: only its file says NSIS.
        self.assertIsNone(wine_prefix.reg_values(KESTREL_KEY, "QuietUninstallString"))

    def test_1_refuses_a_program_without_a_silent_form(self):
        self.add_entry("TavikCli Loud", "TavikCli Loud Tool", r'"C:\TavikCli\loud.exe"')
        lines_before = len(log_lines())
        result = cli("uninstall", "--name", "Lumen Notes", "--name", "TavikCli Loud Tool",
                     "--quiet", "--json")
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn(b"TavikCli Loud Tool has no silent uninstall (unknown installer", result.stderr)
        self.assertTrue(key_exists(LUMEN_KEY), "nothing may run when one program is refused")
        self.assertEqual(len(log_lines()), lines_before)

    def test_2_quiet_batch_of_an_nsis_and_an_msi_program(self):
        lines_before = log_lines()
        result = cli("uninstall", "--name", "Lumen Notes", "--name", "Kestrel Clock",
                     "--name", "Cinder Ledger", "--quiet", "--json")
        report = json.loads(result.stdout.decode("utf-8"))
        programs = report["programs"]
        removed = [p for p in programs if p["quiet"] != "none" and p["exitCode"] == 0
                   and p["entryGone"]]
        print("quiet=%d/%d" % (len(removed), len(programs)))
        self.assertEqual(result.returncode, 0, result.stderr)
        # Wine has no System Restore; the backup is real.
        self.assertEqual(report["restorePoint"], "failed")
        self.assertTrue(report["backup"]["made"], report["backup"])
        folder = report["backup"]["folder"]
        self.assertTrue(re.search(r"\\RegBackup\\\d{4}-\d\d-\d\d \d\d-\d\d-\d\d", folder), folder)
        self.assertFalse(report["cancelled"])
        self.assertTrue(report["logged"])
        self.assertEqual([p["name"] for p in programs], ["Lumen Notes", "Kestrel Clock",
                                                         "Cinder Ledger"])
        lumen, kestrel, cinder = programs
        # Lumen Notes' installer wrote a quiet value; Kestrel Clock's did not, and its NSIS
        # uninstaller takes /S; the Windows Installer product is removed by its product code.
        self.assertEqual((lumen["installer"], lumen["quiet"]), ("nsis", "entry"))
        self.assertIn("/S", lumen["command"])
        self.assertEqual((kestrel["installer"], kestrel["quiet"]), ("nsis", "kind"))
        self.assertEqual(kestrel["command"].lower(),
                         ('"' + KESTREL_FOLDER + r'\uninst.exe" /S').lower())
        self.assertEqual((cinder["installer"], cinder["quiet"]), ("msi", "kind"))
        self.assertEqual(cinder["command"],
                         "MsiExec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84} /qn /norestart")
        for program in programs:
            self.assertEqual(program["status"], "ran")
            self.assertEqual(program["exitCode"], 0, program)
            self.assertTrue(program["entryGone"], program)
            self.assertGreaterEqual(program["waitedMs"], 0)
        # The NSIS uninstaller copies itself away and exits at once: the entry was gone when the
        # wait ended, so the wait followed the copy.
        self.assertEqual(len(removed), 3)
        for key in (LUMEN_KEY, KESTREL_KEY, CINDER_KEY):
            self.assertFalse(key_exists(key), key)
        for folder, exe in (("Lumen Notes", "lumen-notes.exe"), ("Kestrel Clock", "kestrel-clock.exe")):
            self.assertFalse(os.path.exists(os.path.join(drive_c(), "Program Files (x86)", folder,
                                                         exe)), folder)
        lines = log_lines()
        # The old text's last line break left an empty string at its end, where the run's
        # first line now is.
        kept = len(lines_before)
        if lines_before and lines_before[-1] == "":
            kept -= 1
        added = lines[kept:] if lines_before else lines[7:]
        blocks = [line for line in added if line.startswith("[")]
        self.assertEqual(blocks, ["[Lumen Notes]", "[Kestrel Clock]", "[Cinder Ledger]"])
        self.assertEqual(added.count("Operation:Standard Uninstall"), 3)

    def test_3_an_uninstaller_that_cannot_be_started(self):
        self.add_entry("TavikCli Missing", "TavikCli Missing Tool",
                       r'"C:\TavikCli Nowhere\uninst.exe" /S')
        result = cli("uninstall", "--name", "TavikCli Missing Tool", "--no-restore-point",
                     "--no-backup", "--json")
        self.assertEqual(result.returncode, 1, result.stderr)
        report = json.loads(result.stdout.decode("utf-8"))
        self.assertEqual(report["restorePoint"], "skipped")
        self.assertEqual(report["backup"], "skipped")
        program = report["programs"][0]
        self.assertEqual(program["status"], "not started")
        self.assertNotEqual(program["startError"], 0)
        self.assertFalse(program["entryGone"])
        lines = log_lines()
        at = lines.index("[TavikCli Missing Tool]", len(lines) - 8)
        self.assertTrue(lines[at + 3].startswith("Result:Not run: the uninstaller could not be "
                                                 "started"), lines[at + 3])

    def test_4_the_batch_is_in_the_journal_and_scanned_from_it(self):
        journal = json.loads(cli("journal", "--json").stdout.decode("utf-8"))
        newest = {entry["DisplayName"]: entry for entry in journal}
        for name in ("Lumen Notes", "Cinder Ledger"):
            self.assertIn(name, newest)
            self.assertFalse(newest[name]["Scanned"], newest[name])
            self.assertRegex(newest[name]["Journaled"], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$")
        self.assertEqual(newest["Lumen Notes"]["KeyPath"],
                         r"\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Lumen Notes")
        lumen = newest["Lumen Notes"]["Index"]
        scan = cli("scan", "--journal", str(lumen), "--json")
        self.assertEqual(scan.returncode, 0, scan.stderr)
        self.assertEqual(json.loads(scan.stdout.decode("utf-8"))["program"]["name"], "Lumen Notes")
        after = {e["Index"]: e for e in json.loads(cli("journal", "--json").stdout.decode("utf-8"))}
        self.assertTrue(after[lumen]["Scanned"])
        self.assertFalse(after[newest["Cinder Ledger"]["Index"]]["Scanned"])
        text = cli("journal").stdout.decode("utf-8")
        self.assertIn("%d\t" % lumen, text)
        self.assertEqual(cli("scan", "--journal", "999999").returncode, 1)
        self.assertEqual(cli("scan", "--journal", "x").returncode, 2)

    def test_5_bad_arguments(self):
        for arguments in (["uninstall"], ["uninstall", "--index"], ["uninstall", "--index", "x"],
                          ["uninstall", "--name", "A", "--bogus"]):
            with self.subTest(arguments):
                self.assertEqual(cli(*arguments).returncode, 2)
        self.assertEqual(cli("uninstall", "--name", "TavikCli No Such Program").returncode, 1)


def main():
    global ARGS
    ARGS, rest = wine_prefix.command_line("--cli", "--fixtures", timeout=300)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
