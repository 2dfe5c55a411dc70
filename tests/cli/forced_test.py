#!/usr/bin/env python3
"""tavik-cli forced from a script: the path rules, a file that no program owns (deleted itself and
logged as a forced uninstall), a file in a sub-folder of a real program's install folder (the same),
and a file of the install folder of the Lumen Notes demo, put into the prefix by its real NSIS
installer (its own uninstaller runs, quietly).

  forced_test.py --cli tavik-cli.exe --fixtures DIR --prefix WINEPREFIX --home HOME [-v ...]
"""
import json
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import wine_prefix  # noqa: E402
from wine_prefix import host_path, key_exists, log_lines, wine  # noqa: E402

ARGS = None

LUMEN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumen Notes"
LUMEN_FOLDER = r"C:\Program Files (x86)\Lumen Notes"
SCRATCH = "TavikCli Forced"


def cli(*arguments):
    return wine(ARGS.cli, *arguments)


def added_lines(before, after):
    """The lines a run added to the day's log: after the header of a new log, or in place of the
    empty string that the old text's last line break left at its end."""
    if not before:
        return after[7:]
    kept = len(before) - 1 if before[-1] == "" else len(before)
    return after[kept:]


def forced(path, *options):
    result = cli("forced", "--file", path, "--no-restore-point", "--no-backup", "--json",
                 *options)
    report = json.loads(result.stdout.decode("utf-8")) if result.stdout.strip() else None
    return result, report


class ForcedCommandTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if key_exists(LUMEN_KEY):
            raise RuntimeError("Lumen Notes is installed already: the prefix is not clean")
        lumen = wine(os.path.join(ARGS.fixtures, "lumen-notes-setup.exe"), "/S")
        if lumen.returncode or not key_exists(LUMEN_KEY):
            raise RuntimeError("Lumen Notes was not installed")
        cls.scratch = "C:\\" + SCRATCH
        cls.scratch_host = host_path(cls.scratch)
        os.makedirs(cls.scratch_host, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(os.path.join(host_path(LUMEN_FOLDER), "plugins"), ignore_errors=True)
        if key_exists(LUMEN_KEY):
            wine(host_path(LUMEN_FOLDER + r"\uninst.exe"), "/S")
        shutil.rmtree(cls.scratch_host, ignore_errors=True)

    def write(self, windows_path, data=b"MZ"):
        host = host_path(windows_path)
        os.makedirs(os.path.dirname(host), exist_ok=True)
        with open(host, "wb") as f:
            f.write(data)
        return host

    def test_1_refused_paths_change_nothing(self):
        self.write(self.scratch + r"\100%\tool.exe")
        lines_before = len(log_lines())
        for path in (self.scratch + r"\100%\tool.exe",      # "%" in the path
                     r"%TEMP%\tool.exe",
                     r"C:\windows\notepad.exe",               # the Windows folder
                     r"C:\windows\system32\kernel32.dll",     # the system folder
                     self.scratch + r"\missing.exe",          # no such file
                     self.scratch,                            # a folder
                     "C:\\"):                                 # a drive root
            with self.subTest(path):
                result, report = forced(path)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIsNone(report)
                self.assertIn(b"is refused", result.stderr)
        self.assertTrue(os.path.exists(host_path(self.scratch + r"\100%\tool.exe")))
        self.assertTrue(os.path.exists(host_path(r"C:\windows\notepad.exe")))
        self.assertEqual(len(log_lines()), lines_before, "a refused file logs nothing")

    def test_2_bad_arguments(self):
        for arguments in (["forced"], ["forced", "--file"], ["forced", "--file", ""],
                          ["forced", "--file", "a", "--file", "b"],
                          ["forced", "--file", "a", "--bogus"]):
            with self.subTest(arguments):
                self.assertEqual(cli(*arguments).returncode, 2)

    def test_3_file_of_no_program_is_deleted_and_logged(self):
        tool = self.scratch + r"\Tools\tool.dat"
        beside = self.scratch + r"\Tools\beside.dat"
        self.write(tool)
        self.write(beside)
        lines_before = log_lines()
        # Forward slashes and a relative part name the same file.
        result, report = forced(tool.replace("\\", "/").replace(r"/Tools/", "/Tools/../Tools/"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(report["kind"], 1)
        self.assertNotIn("match", report)
        self.assertEqual(report["file"], tool)
        self.assertEqual(report["fileOutcome"], "deleted")
        self.assertEqual(report["programs"], [])
        self.assertEqual((report["restorePoint"], report["backup"]), ("skipped", "skipped"))
        self.assertTrue(report["logged"])
        self.assertFalse(os.path.exists(host_path(tool)))
        self.assertTrue(os.path.exists(host_path(beside)), "only the file itself")
        lines = log_lines()
        added = added_lines(lines_before, lines)
        self.assertEqual(added[:2], ["[tool.dat]", "Operation:Forced Uninstall"])
        self.assertTrue(added[2].startswith("Date:"), added)
        self.assertEqual(added[3], "")

    def test_4_file_in_a_sub_folder_of_an_install_folder_is_no_programs(self):
        helper = LUMEN_FOLDER + r"\plugins\helper.dll"
        self.write(helper)
        result, report = forced(helper, "--quiet")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(report["kind"], 1)
        self.assertEqual(report["fileOutcome"], "deleted")
        self.assertFalse(os.path.exists(host_path(helper)))
        self.assertTrue(key_exists(LUMEN_KEY), "the program stays installed")
        self.assertTrue(os.path.exists(host_path(LUMEN_FOLDER + r"\lumen-notes.exe")))
        os.rmdir(os.path.dirname(host_path(helper)))

    def test_5_file_of_an_install_folder_uninstalls_its_program(self):
        program = LUMEN_FOLDER + r"\lumen-notes.exe"
        lines_before = log_lines()
        result, report = forced(program, "--quiet")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(report["kind"], 0)
        self.assertEqual(report["match"]["name"], "Lumen Notes")
        self.assertNotEqual(report["match"]["size"], "")
        self.assertNotEqual(report["match"]["installDate"], "")
        self.assertEqual(report["fileOutcome"], "")
        [lumen] = report["programs"]
        self.assertEqual(lumen["index"], report["match"]["index"])
        self.assertEqual(lumen["status"], "ran")
        self.assertIn("/S", lumen["command"])
        self.assertEqual(lumen["exitCode"], 0)
        self.assertTrue(lumen["entryGone"])
        self.assertFalse(key_exists(LUMEN_KEY))
        self.assertFalse(os.path.exists(host_path(program)))
        lines = log_lines()
        added = added_lines(lines_before, lines)
        self.assertEqual(added[:2], ["[Lumen Notes]", "Operation:Standard Uninstall"])


def main():
    global ARGS
    ARGS, rest = wine_prefix.command_line("--cli", "--fixtures", timeout=300)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
