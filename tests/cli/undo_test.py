#!/usr/bin/env python3
"""tavik-cli delete, runs and restore from a script, in a Wine prefix: a saved scan's registry
items (a key with values of several types in the 32-bit view, a value in the 64-bit view) and
its files and folder are deleted into an undo run; `runs` lists it; `restore` puts everything
back except a file that exists again (a conflict, left alone, exit code 1); a second restore
after the conflict is gone brings the file back. Then `remove-entry` on an uninstall entry made
here, and its restore.

  undo_test.py --cli tavik-cli.exe --prefix WINEPREFIX --home HOME [-v ...]
"""
import json
import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import wine_prefix  # noqa: E402
from wine_prefix import host_path, reg_values, texts, wine  # noqa: E402

ARGS = None
FOLDER = r"C:\TavikCli Undo"
KEY = r"Software\TavikCli Undo"
KEY64 = r"SOFTWARE\TavikCli Undo64"
UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TavikCli UndoEntry"


def cli(*arguments):
    return texts(wine(ARGS.cli, *arguments))


def reg(*arguments):
    result = wine("reg", *arguments)
    return result.returncode, result.stdout.decode("utf-8", "replace")


class UndoTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.cleanup()
        os.makedirs(host_path(FOLDER + r"\Data\Deep"))
        for relative, text in (("a.txt", "alpha"), (r"Data\d.txt", "delta"),
                               (r"Data\Deep\e.txt", "echo")):
            with open(host_path(FOLDER + "\\" + relative), "w") as f:
                f.write(text)
        hkcu = "HKCU\\" + KEY
        for arguments in (
                ("add", hkcu, "/v", "Text", "/t", "REG_SZ", "/d", "some text", "/f"),
                ("add", hkcu, "/v", "Count", "/t", "REG_DWORD", "/d", "42", "/f"),
                ("add", hkcu, "/v", "Blob", "/t", "REG_BINARY", "/d", "deadbeef00", "/f"),
                ("add", hkcu, "/v", "Paths", "/t", "REG_MULTI_SZ", "/d", r"a\0b", "/f"),
                ("add", hkcu, "/v", "Expand", "/t", "REG_EXPAND_SZ", "/d", "%TEMP%x", "/f"),
                ("add", hkcu + r"\Sub", "/v", "Deep", "/t", "REG_SZ", "/d", "deep", "/f"),
                ("add", "HKLM\\" + KEY64, "/v", "Only64", "/t", "REG_SZ", "/d", "64", "/f",
                 "/reg:64"),
                ("add", "HKLM\\" + KEY64, "/v", "Stays", "/t", "REG_SZ", "/d", "s", "/f",
                 "/reg:64")):
            code, out = reg(*arguments)
            assert code == 0, (arguments, out)
        cls.before = reg_values(hkcu)
        cls.before_sub = reg_values(hkcu + r"\Sub")
        scan = {
            "program": {"name": "TavikCli Undo", "publisher": "", "root": "HKEY_CURRENT_USER",
                        "key": "", "location": FOLDER, "view64": False},
            "registry": [
                {"kind": "key", "root": "HKEY_CURRENT_USER", "key": KEY, "value": "",
                 "data": "", "view64": False},
                {"kind": "value", "root": "HKEY_LOCAL_MACHINE", "key": KEY64,
                 "value": "Only64", "data": "64", "view64": True}],
            "files": [{"path": FOLDER + r"\a.txt", "kind": "file"},
                      {"path": FOLDER + r"\Data", "kind": "folder"}]}
        cls.scan_file = FOLDER + " scan.json"
        with open(host_path(cls.scan_file), "w", encoding="utf-8") as f:
            json.dump(scan, f)

    @classmethod
    def tearDownClass(cls):
        cls.cleanup()

    @staticmethod
    def cleanup():
        shutil.rmtree(host_path(FOLDER), ignore_errors=True)
        if os.path.exists(host_path(FOLDER + " scan.json")):
            os.remove(host_path(FOLDER + " scan.json"))
        reg("delete", "HKCU\\" + KEY, "/f")
        reg("delete", "HKLM\\" + KEY64, "/f", "/reg:64")
        reg("delete", UNINSTALL, "/f")

    def test_1_delete_runs_restore(self):
        code, out, err = cli("delete", "--scan", self.scan_file, "--json")
        self.assertEqual(code, 0, out + err)
        result = json.loads(out)
        self.assertEqual([i["outcome"] for i in result["items"]], ["deleted"] * 4, result)
        run = result["undo"]
        self.assertRegex(run, r"^\d{8}-\d{6}(-\d+)?$")
        self.assertIsNone(reg_values("HKCU\\" + KEY))
        self.assertNotIn("Only64", reg_values("HKLM\\" + KEY64, view64=True))
        self.assertFalse(os.path.exists(host_path(FOLDER + r"\a.txt")))
        self.assertFalse(os.path.exists(host_path(FOLDER + r"\Data")))

        code, out, err = cli("runs", "--json")
        self.assertEqual(code, 0, err)
        runs = {r["id"]: r for r in json.loads(out)}
        self.assertIn(run, runs)
        self.assertEqual(runs[run]["operation"], "tavik-cli delete")
        self.assertEqual((runs[run]["registryItems"], runs[run]["files"], runs[run]["folders"]),
                         (2, 1, 1))
        self.assertEqual(runs[run]["fileBytes"], len("alpha") + len("delta") + len("echo"))
        self.assertGreater(runs[run]["bytes"], runs[run]["fileBytes"])
        code, out, err = cli("runs")
        self.assertIn(run, out)

        # The file comes again before the restore: it is a conflict and stays as it is now.
        with open(host_path(FOLDER + r"\a.txt"), "w") as f:
            f.write("new")
        code, out, err = cli("restore", "--run", run, "--json")
        self.assertEqual(code, 1, out + err)
        result = json.loads(out)
        outcomes = {i["text"]: i["outcome"] for i in result["items"]}
        self.assertEqual(outcomes[FOLDER + r"\a.txt"], "conflict")
        self.assertEqual(outcomes[FOLDER + r"\Data"], "restored")
        self.assertEqual((result["restored"], result["conflicts"], result["failed"]), (3, 1, 0))
        with open(host_path(FOLDER + r"\a.txt")) as f:
            self.assertEqual(f.read(), "new")
        with open(host_path(FOLDER + r"\Data\Deep\e.txt")) as f:
            self.assertEqual(f.read(), "echo")
        self.assertEqual(reg_values("HKCU\\" + KEY), self.before)
        self.assertEqual(reg_values("HKCU\\" + KEY + r"\Sub"), self.before_sub)
        self.assertEqual(reg_values("HKLM\\" + KEY64, view64=True)["Only64"], ("REG_SZ", "64"))
        self.assertIsNone(reg_values("HKLM\\" + KEY64), "nothing in the 32-bit view")

        # Once the conflict is gone, the file comes back; the rest was restored before.
        os.remove(host_path(FOLDER + r"\a.txt"))
        code, out, err = cli("restore", "--run", run)
        self.assertEqual(code, 0, out + err)
        self.assertIn("restored " + FOLDER + r"\a.txt", out)
        self.assertIn("1 restored, 0 conflicts, 0 failed, 0 not kept, 3 restored before", out)
        with open(host_path(FOLDER + r"\a.txt")) as f:
            self.assertEqual(f.read(), "alpha")

    def test_2_remove_entry_and_restore(self):
        code, out = reg("add", UNINSTALL, "/v", "DisplayName", "/d", "TavikCli UndoEntry", "/f")
        self.assertEqual(code, 0, out)
        reg("add", UNINSTALL, "/v", "UninstallString", "/d", r"C:\x\uninst.exe", "/f")
        before = reg_values(UNINSTALL)
        code, out, err = cli("list", "--json", "--all")
        records = [r for r in json.loads(out) if r["DisplayName"] == "TavikCli UndoEntry"]
        self.assertTrue(records, out)
        code, out, err = cli("remove-entry", "--index", str(records[0]["Index"]))
        self.assertEqual(code, 0, err)
        match = re.search(r"^Undo:(\S+) ", out, re.M)
        self.assertTrue(match, out)
        self.assertIsNone(reg_values(UNINSTALL))
        code, out, err = cli("restore", "--run", match.group(1))
        self.assertEqual(code, 0, out + err)
        self.assertEqual(reg_values(UNINSTALL), before)

    def test_3_bad_command_lines(self):
        self.assertEqual(cli("restore")[0], 2)
        self.assertEqual(cli("restore", "--run")[0], 2)
        self.assertEqual(cli("runs", "--bogus")[0], 2)
        for run in ("19990101-000000", "..", r"..\..\Log"):
            code, out, err = cli("restore", "--run", run)
            self.assertEqual(code, 1, run)
            self.assertTrue(err.startswith("tavik-cli: restore: "), err)


def main():
    global ARGS
    ARGS, rest = wine_prefix.command_line("--cli", timeout=300)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
