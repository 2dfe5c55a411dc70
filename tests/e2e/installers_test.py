#!/usr/bin/env python3
"""End to end: the demo programs' real installers put them into a Wine prefix, tavik-cli lists them
with the values those installers wrote, and their own uninstallers take them away again.

  installers_test.py --cli tavik-cli.exe --fixtures DIR --prefix WINEPREFIX --home HOME [-v ...]

The prefix is left as it was found: whatever the test installs it uninstalls, and the deletions
that an NSIS uninstaller leaves for the next restart (its copy in the temporary folder) are carried
out at the end. Only Windows Installer's own bookkeeping stays (C:\windows\Installer and the empty
Installer keys it makes on first use), as on Windows.
"""
import datetime
import json
import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import wine_prefix  # noqa: E402
from wine_prefix import host_path, reg_values, windows_path, wine  # noqa: E402

ARGS = None  # the parsed command line

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
KEY_PATH = r"\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall"  # as records show it
SESSION_MANAGER_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager"
PENDING_VALUE = "PendingFileRenameOperations"
MSI_PRODUCT_CODE = "{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}"
UNINSTALL_TIMEOUT_S = 60


class Fixture:
    """One demo program: its installer file, where its entry lives, and the values its installer
    source declares (None: the installer writes no such value)."""

    def __init__(self, name, setup, key, view64, folder, exe, silent, declared, installer):
        self.name, self.setup, self.key, self.view64 = name, setup, key, view64
        self.folder, self.exe, self.silent, self.declared = folder, exe, silent, declared
        self.installer = installer  # the installer kind that list --json names

    @property
    def is_msi(self):
        return self.setup.endswith(".msi")


def nsis_values(folder, exe, version, publisher, help_link, about, update, readme):
    return {
        "DisplayVersion": version, "Publisher": publisher, "HelpLink": help_link,
        "URLInfoAbout": about, "URLUpdateInfo": update, "InstallLocation": folder,
        "DisplayIcon": folder + "\\" + exe + ",0",
        "Readme": folder + r"\readme.txt" if readme else None,
        "UninstallString": '"' + folder + r'\uninst.exe"',
    }


LUMEN = r"C:\Program Files (x86)\Lumen Notes"
ORBIT = r"C:\Program Files\Orbit Sketch"
KESTREL = r"C:\Program Files (x86)\Kestrel Clock"
CINDER = r"C:\Program Files (x86)\Cinder Ledger"
FIXTURES = [
    Fixture("Lumen Notes", "lumen-notes-setup.exe", "Lumen Notes", False, LUMEN,
            "lumen-notes.exe", "/S",
            nsis_values(LUMEN, "lumen-notes.exe", "2.4.1", "Brightfold Software",
                        "https://help.brightfold.example/lumen-notes",
                        "https://brightfold.example/lumen-notes",
                        "https://brightfold.example/lumen-notes/updates", readme=True), "nsis"),
    Fixture("Orbit Sketch", "orbit-sketch-setup.exe", "Orbit Sketch", True, ORBIT,
            "orbit-sketch.exe", "/S",
            nsis_values(ORBIT, "orbit-sketch.exe", "0.9.3", "Quillwork Labs", None,
                        "https://quillwork.example/orbit-sketch", None, readme=False), "nsis"),
    # No QuietUninstallString: only its uninstaller's file says NSIS.
    Fixture("Kestrel Clock", "kestrel-clock-setup.exe", "Kestrel Clock", False, KESTREL,
            "kestrel-clock.exe", "/S",
            nsis_values(KESTREL, "kestrel-clock.exe", "1.0.2", "Talonworks", None, None, None,
                        readme=False), "nsis"),
    # msiexec writes this entry itself, from the package's properties.
    Fixture("Cinder Ledger", "cinder-ledger.msi", MSI_PRODUCT_CODE, False, CINDER,
            "cinder-ledger.exe", "/qn", {
                "DisplayVersion": "3.1.0", "Publisher": "Emberline Systems",
                "HelpLink": "https://support.emberline.example/ledger",
                "URLInfoAbout": "https://emberline.example/ledger",
                "URLUpdateInfo": "https://emberline.example/ledger/updates",
                "InstallLocation": CINDER + "\\", "Readme": CINDER + r"\readme.txt",
                "UninstallString": "MsiExec.exe /X" + MSI_PRODUCT_CODE,
            }, "msi"),
]

# The record's text fields that show the uninstall entry's value of the same name, and what each
# shows when the value is missing.
RECORD_TEXT_FIELDS = {
    "DisplayName": "", "DisplayVersion": "-", "Publisher": "-", "HelpLink": "-",
    "URLInfoAbout": "", "URLUpdateInfo": "", "UninstallString": "", "DisplayIcon": "",
    "InstallLocation": "", "Readme": "",
}


# ---- Wine -----------------------------------------------------------------------------------

def cli(*arguments):
    return wine(ARGS.cli, *arguments)


def listed_records():
    result = cli("list", "--json")
    if result.returncode != 0:
        raise AssertionError("tavik-cli list --json exited %d: %s"
                             % (result.returncode, result.stderr.decode(errors="replace")))
    return json.loads(result.stdout.decode("utf-8"))


class Entry(dict):
    """An uninstall entry's values by name; names match in any letter case, as in the registry
    (msiexec writes "ReadMe")."""

    def __init__(self, values):
        super().__init__((name.lower(), data) for name, (_, data) in values.items())

    def get(self, name, default=None):
        return super().get(name.lower(), default)

    def __getitem__(self, name):
        return super().__getitem__(name.lower())


def entry_values(fixture):
    values = reg_values("HKLM\\" + UNINSTALL_KEY + "\\" + fixture.key, view64=fixture.view64)
    return None if values is None else Entry(values)


def installed_files(fixture):
    """{file name: size} of the fixture's install folder, on the host side."""
    folder = host_path(fixture.folder)
    if not os.path.isdir(folder):
        return {}
    return {name: os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)}


def same_path(a, b):
    return host_path(a).rstrip("/") == host_path(b).rstrip("/")


def dword(text):
    return int(text, 16) if text.startswith("0x") else int(text)


def day_number(day):
    return (day - datetime.date(1899, 12, 30)).days


def split_command(command):
    """A Windows command line's program and its arguments (quotes only around the program)."""
    if command.startswith('"'):
        program, _, rest = command[1:].partition('"')
    else:
        program, _, rest = command.partition(" ")
    return program, rest.split()


def wait_until_removed(fixture):
    """An NSIS uninstaller copies itself to the temporary folder, starts the copy and exits, so
    the removal goes on after the command returns: wait for the entry and the folder to go."""
    deadline = time.monotonic() + UNINSTALL_TIMEOUT_S
    while time.monotonic() < deadline:
        if not os.path.exists(host_path(fixture.folder)) and entry_values(fixture) is None:
            return True
        time.sleep(0.25)
    return False


def run_uninstaller(fixture, command):
    """Runs the fixture's own uninstaller, as its uninstall command names it, silently; its exit
    code and whether the program went."""
    program, arguments = split_command(command)
    result = wine(program, *arguments, fixture.silent)
    return result.returncode, wait_until_removed(fixture)


def pending_operations():
    values = reg_values(SESSION_MANAGER_KEY, PENDING_VALUE)
    return None if values is None else values[PENDING_VALUE][1]


def carry_out_pending_operations(before):
    """Does what the next restart would do with the operations queued since `before`: they are
    the deletions of the NSIS uninstallers' copies in the temporary folder. Then puts the queue
    back as it was."""
    now = pending_operations()
    if now == before:
        return
    old = (before or "").split("\\0")
    for entry in (now or "").split("\\0"):
        if entry.startswith("\\??\\") and entry not in old:
            path = host_path(entry[4:])
            assert "\\temp\\~nsu" in entry.lower(), "unexpected queued operation: " + entry
            if os.path.isdir(path):
                shutil.rmtree(path)
            elif os.path.exists(path):
                os.remove(path)
    if before is None:
        wine("reg", "delete", SESSION_MANAGER_KEY, "/v", PENDING_VALUE, "/f")
    else:
        wine("reg", "add", SESSION_MANAGER_KEY, "/v", PENDING_VALUE, "/t", "REG_MULTI_SZ",
             "/d", before, "/f")


def force_remove(fixture):
    """Last resort after a failed uninstaller: the entry and the folder go by hand."""
    if fixture.is_msi:
        wine("msiexec", "/x", fixture.key, "/qn")
    key = "HKLM\\" + UNINSTALL_KEY + "\\" + fixture.key
    wine("reg", "delete", key, "/f", *(["/reg:64"] if fixture.view64 else []))
    shutil.rmtree(host_path(fixture.folder), ignore_errors=True)


# ---- tests ----------------------------------------------------------------------------------

class InstalledDemoProgramsTest(unittest.TestCase):
    """Installs every fixture once; the listing tests read the outputs taken right after, and
    test_uninstallers_remove_the_programs takes them away."""

    @classmethod
    def setUpClass(cls):
        for fixture in FIXTURES:
            if entry_values(fixture) is not None:
                raise RuntimeError(fixture.name + " is installed already: the prefix is not clean")
        cls.pending_before = pending_operations()
        cls.addClassCleanup(cls.restore_prefix)

        cls.first_day = datetime.date.today()
        for fixture in FIXTURES:
            setup = os.path.join(ARGS.fixtures, fixture.setup)
            if fixture.is_msi:
                result = wine("msiexec", "/i", windows_path(setup), "/qn")
            else:
                result = wine(setup, "/S")
            if result.returncode != 0:
                raise RuntimeError("%s exited %d" % (fixture.setup, result.returncode))
        cls.last_day = datetime.date.today()

        # What the installers left, taken now: test_uninstallers_remove_the_programs may run first.
        cls.entries = {f.name: entry_values(f) for f in FIXTURES}
        cls.files = {f.name: installed_files(f) for f in FIXTURES}
        cls.records = listed_records()
        cls.table = cli("list")

    @classmethod
    def restore_prefix(cls):
        for fixture in FIXTURES:
            entry = entry_values(fixture)
            if entry is not None:
                run_uninstaller(fixture, entry["UninstallString"])
            if entry_values(fixture) is not None or os.path.exists(host_path(fixture.folder)):
                force_remove(fixture)
        carry_out_pending_operations(cls.pending_before)

    def record_of(self, fixture, records):
        matches = [r for r in records if r["DisplayName"] == fixture.name]
        self.assertEqual(len(matches), 1, "records named %s: %s" % (fixture.name, matches))
        return matches[0]

    def test_installers_write_their_declared_entries(self):
        for fixture in FIXTURES:
            with self.subTest(fixture.name):
                entry = self.entries[fixture.name]
                self.assertIsNotNone(entry, "no uninstall entry in the expected view")
                self.assertEqual(entry["DisplayName"], fixture.name)
                for name, value in fixture.declared.items():
                    self.assertEqual(entry.get(name), value, name)
                # Computed at install time: the install day, and (NSIS) the installed size.
                install_day = datetime.datetime.strptime(entry["InstallDate"], "%Y%m%d").date()
                self.assertTrue(self.first_day <= install_day <= self.last_day, install_day)
                files = self.files[fixture.name]
                self.assertIn(fixture.exe, files)
                if not fixture.is_msi:
                    self.assertLessEqual(
                        abs(dword(entry["EstimatedSize"]) * 1024 - sum(files.values())), 1024)
                # The entry is in its own view only.
                self.assertIsNone(reg_values("HKLM\\" + UNINSTALL_KEY + "\\" + fixture.key,
                                            view64=not fixture.view64))

    def test_records_show_what_the_installers_wrote(self):
        for fixture in FIXTURES:
            with self.subTest(fixture.name):
                entry = self.entries[fixture.name]
                self.assertIsNotNone(entry)
                record = self.record_of(fixture, self.records)
                for field, missing in RECORD_TEXT_FIELDS.items():
                    self.assertEqual(record[field], entry.get(field) or missing, field)
                # Shown because the folder exists; it held the program when the list was taken.
                self.assertTrue(same_path(record["InstallLocation"], fixture.folder))
                if "DisplayIcon" in fixture.declared:
                    icon = record["DisplayIcon"].rpartition(",")[0]
                    self.assertTrue(same_path(icon, fixture.folder + "\\" + fixture.exe), icon)
                self.assertEqual(record["Size"], dword(entry.get("EstimatedSize", "0")) * 1024)
                install_day = datetime.datetime.strptime(entry["InstallDate"], "%Y%m%d").date()
                self.assertEqual(record["InstallDateT"], day_number(install_day))
                self.assertIn(str(install_day.year), record["InstallDate"])
                self.assertEqual(record["RootKey"], "HKEY_LOCAL_MACHINE")
                self.assertEqual(record["KeyPath"], KEY_PATH + "\\" + fixture.key)
                self.assertIs(record["Is64Bit"], fixture.view64)
                for flag in ("Hidden", "IsUpdate", "IsToolbar", "IsSystemComponent"):
                    self.assertIs(record[flag], False, flag)
                self.assertEqual(record["installer"], fixture.installer)

    def test_table_shows_each_program_in_its_view(self):
        self.assertEqual(self.table.returncode, 0, self.table.stderr)
        lines = self.table.stdout.decode("utf-8", errors="replace").splitlines()
        for fixture in FIXTURES:
            with self.subTest(fixture.name):
                record = self.record_of(fixture, self.records)
                pattern = r"^\s*%d\s+%s\s+%s\s+%s\s.*\s%s\s*$" % (
                    record["Index"], re.escape(fixture.name), re.escape(record["DisplayVersion"]),
                    re.escape(record["Publisher"]), "x64" if fixture.view64 else "x86")
                self.assertEqual(len([l for l in lines if re.match(pattern, l)]), 1,
                                 "\n".join(lines))

    def test_unknown_option_is_a_usage_error(self):
        result = cli("list", "--bogus")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, b"")
        error = result.stderr.decode("utf-8", errors="replace").splitlines()
        self.assertEqual(len(error), 1, error)
        self.assertIn("--bogus", error[0])

    def test_uninstallers_remove_the_programs(self):
        for fixture in FIXTURES:
            with self.subTest(fixture.name):
                record = self.record_of(fixture, listed_records())
                exit_code, removed = run_uninstaller(fixture, record["UninstallString"])
                self.assertEqual(exit_code, 0)
                self.assertTrue(removed, "still installed")
                names = [r["DisplayName"] for r in listed_records()]
                self.assertNotIn(fixture.name, names)


def main():
    global ARGS
    ARGS, rest = wine_prefix.command_line("--cli", "--fixtures")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
