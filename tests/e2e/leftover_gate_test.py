#!/usr/bin/env python3
"""End to end: the safety gate over a labelled corpus. Each case plants what a scan must not offer
beside a second program that shares its vendor, its folders or its classes; `tavik-cli scan` must
offer exactly the case's own items, and after `tavik-cli delete --items all` everything that is not
the program's is still there.

  leftover_gate_test.py --cli tavik-cli.exe --fixtures DIR --prefix WINEPREFIX --home HOME [-v ...]

The second program is Prismfold Helper (NSIS, tests/fixtures/leftovers/prismfold-helper.nsi),
installed for the whole run. The installed case is Gate Notes (gate-notes.nsi), a program of the
same vendor in the vendor's folder that registers a verb in Windows' own text-file class and a
document class with the system's icon; its own uninstaller leaves nearly everything. The other
cases are records written here (`tavik-cli scan --record`) over raw files, links made by the host
and registry values: install locations that spell a user's or the system's folder, a doubled
trailing backslash, a link as the install folder and a link inside it, programs named like system
folders, a program named like its vendor, and records whose key path is empty or the Uninstall key.
The Windows Installer case is Gate Ledger beside Gate Ledger Viewer (gate-ledger.wxs): two
packages of the same vendor that share a component, its folder and its value; Gate Ledger is
scanned and deleted while both are installed, and the viewer's own uninstall must still work.
"""
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import installers_test as wine_tools  # noqa: E402
import leftover_scan_test as scan_tools  # noqa: E402
import wine_prefix  # noqa: E402
from leftover_scan_test import reg_exists  # noqa: E402
from wine_prefix import host_path, windows_path, wine  # noqa: E402

ARGS = None
VENDOR = "Prismfold Labs"
PROGRAM_FILES = r"C:\Program Files (x86)"
HELPER = PROGRAM_FILES + r"\Prismfold Labs\Prismfold Helper"
NOTES = PROGRAM_FILES + r"\Prismfold Labs\Gate Notes"
CORPUS = r"C:\GateCorpus"
CURRENT_VERSION = r"SOFTWARE\Microsoft\Windows\CurrentVersion"
CLASSES = r"SOFTWARE\Classes"
HKLM, HKCU, HKCR = "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"
LEDGER = PROGRAM_FILES + r"\Prismfold Labs\Gate Ledger"
VIEWER = PROGRAM_FILES + r"\Prismfold Labs\Gate Ledger Viewer"
SHARED_FORMATS = PROGRAM_FILES + r"\Prismfold Labs\Shared Formats"
LEDGER_CODE = "{0653C3B5-2915-4B7D-B80F-33F7AAC5E0BA}"
LEDGER_UPGRADE = "{A57C4F03-26DA-4EE8-B324-BB4B2CCF9407}"
LEDGER_COMPONENTS = ("{39A16BA4-989C-415F-9853-C5393244D8C0}",
                     "{C50F2C33-51B9-4420-B877-9296A987C503}")
VIEWER_CODE = "{21B9D5F2-DA33-49BD-BC45-CCB315190A47}"
VIEWER_COMPONENTS = ("{B72608DC-CCB8-4C75-99E9-11EB3B653C7C}",
                     "{26196A5B-2FEE-422E-AEDC-53374FC95706}")
SHARED_COMPONENT = "{6C0E2B57-8A14-4F3D-9E26-1B7D5A9C3F08}"
INSTALLER_DATA = CURRENT_VERSION + r"\Installer\UserData\S-1-5-18"


def squished(guid):
    """A GUID as Windows Installer writes it into its registry keys."""
    g = guid.strip("{}").replace("-", "")
    swapped = "".join(g[i + 1] + g[i] for i in range(16, 32, 2))
    return g[7::-1] + g[11:7:-1] + g[15:11:-1] + swapped


def cli(*arguments):
    return wine(ARGS.cli, *arguments, timeout=300)


def record(index, name, location="", publisher="-", key=None):
    """A record as `tavik-cli list --json` writes it, for a program that is not installed."""
    return {"Index": index, "DisplayName": name, "Publisher": publisher,
            "RootKey": HKLM, "KeyPath": key if key is not None else
            "\\" + CURRENT_VERSION + r"\Uninstall" + "\\" + name.replace(" ", ""),
            "InstallLocation": location, "UninstallString": "", "Is64Bit": False}


def offered(scan):
    """The registry items as (root, key[, value]) and the files, lower-cased."""
    registry = set()
    for item in scan["registry"]:
        entry = (item["root"], item["key"].lower())
        if item["kind"] == "value":
            entry += (item["value"].lower(),)
        registry.add(entry)
    files = {item["path"].lower().rstrip("\\") for item in scan["files"]}
    return registry, files


class LeftoverGateTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.appdata = wine("cmd", "/c", "echo", "%APPDATA%").stdout.decode().strip()
        cls.profile = wine("cmd", "/c", "echo", "%USERPROFILE%").stdout.decode().strip()
        cls.programs = cls.appdata + r"\Microsoft\Windows\Start Menu\Programs"
        cls.scratch = tempfile.mkdtemp(prefix="leftover-gate-")
        cls.pending_before = wine_tools.pending_operations()
        cls.txtfile_before = reg_exists(r"HKLM\Software\Classes\txtfile")
        cls.run_key_before = reg_exists(r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run")
        # The uninstall log is put back as it was.
        cls.log_folder = host_path(cls.appdata + r"\Tavik\Tavik Uninstaller\Log")
        cls.logs_before = {}
        if os.path.isdir(cls.log_folder):
            for name in os.listdir(cls.log_folder):
                with open(os.path.join(cls.log_folder, name), "rb") as f:
                    cls.logs_before[name] = f.read()
        cls.addClassCleanup(cls.restore_prefix)
        for setup in ("prismfold-helper-setup.exe", "gate-notes-setup.exe"):
            result = wine(os.path.join(ARGS.fixtures, setup), "/S")
            if result.returncode != 0:
                raise RuntimeError("%s /S exited %d" % (setup, result.returncode))
        for package in ("gate-ledger.msi", "gate-ledger-viewer.msi"):
            result = wine("msiexec", "/i",
                          windows_path(os.path.join(ARGS.fixtures, package)), "/qn")
            if result.returncode != 0:
                raise RuntimeError("msiexec /i %s /qn exited %d" % (package, result.returncode))
        cls.helper = [
            ("file", HELPER + r"\prismfold-helper.exe"), ("file", HELPER + r"\uninst.exe"),
            ("file", cls.appdata + r"\Prismfold Labs\Prismfold Helper\helper.ini"),
            ("file", r"C:\ProgramData\Prismfold Labs\Prismfold Helper\state.dat"),
            ("key", r"HKLM\Software\Prismfold Labs\Prismfold Helper", "InstallPath"),
            ("key", "HKLM\\" + CURRENT_VERSION + r"\Uninstall\Prismfold Helper", "DisplayName"),
            ("file", VIEWER + r"\ledger.dat"), ("file", SHARED_FORMATS + r"\formats.dat"),
            ("key", r"HKLM\Software\Prismfold Labs\Gate Ledger Viewer", "InstallDir"),
            ("key", r"HKLM\Software\Prismfold Labs\Shared Formats", "Path"),
            ("key", "HKLM\\" + CURRENT_VERSION + "\\Uninstall\\" + VIEWER_CODE, "DisplayName")]
        # The viewer's and the shared component's registrations, in the 64-bit view.
        cls.viewer_installer = [
            ("HKLM\\Software\\Classes\\Installer\\Products\\" + squished(VIEWER_CODE),
             "ProductName"),
            ("HKLM\\" + INSTALLER_DATA + "\\Products\\" + squished(VIEWER_CODE), None),
        ] + [("HKLM\\" + INSTALLER_DATA + "\\Components\\" + squished(c), squished(VIEWER_CODE))
             for c in VIEWER_COMPONENTS + (SHARED_COMPONENT,)]
        cls.system = [
            ("dir", cls.profile + "\\" + name) for name in ("Downloads", "Documents", "Desktop")
        ] + [("dir", cls.appdata), ("dir", cls.programs), ("dir", r"C:\ProgramData"),
             ("dir", PROGRAM_FILES), ("dir", r"C:\windows\system32"),
             ("key", "HKLM\\" + CURRENT_VERSION + r"\Uninstall", None)]
        # Windows' own classes, those the prefix has.
        for key in (r"HKCR\.txt", r"HKCR\txtfile", r"HKCR\http", r"HKCR\htmlfile"):
            if reg_exists(key):
                cls.system.append(("key", key, None))

        # Raw cases: the corpus folder with a link made by the host.
        base = host_path(CORPUS)
        shutil.rmtree(base, ignore_errors=True)
        for relative, text in (("Victim\\precious.txt", "the user's"),
                               ("Spell\\spell.exe", "x"), ("RealApp\\app.exe", "x")):
            path = os.path.join(base, *relative.split("\\"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        os.symlink(os.path.join(base, "Victim"), os.path.join(base, "LinkApp"))
        os.symlink(os.path.join(base, "Victim"), os.path.join(base, "RealApp", "data"))
        wine("reg", "add", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run", "/v",
             "GateSpell", "/d", CORPUS + r"\Spell\spell.exe", "/f")

        listed = cli("list", "--json", "--all")
        records = json.loads(listed.stdout.decode("utf-8"))
        notes = [r for r in records if r["DisplayName"] == "Gate Notes"]
        if len(notes) != 1:
            raise RuntimeError("Gate Notes is listed %d times" % len(notes))
        notes = dict(notes[0], Index=0)
        ledger = [r for r in records if r["DisplayName"] == "Gate Ledger"]
        if len(ledger) != 1:
            raise RuntimeError("Gate Ledger is listed %d times" % len(ledger))
        ledger = dict(ledger[0], Index=16)
        short = wine("cmd", "/c", "for", "%I", "in", '("%s")' % PROGRAM_FILES, "do",
                     "@echo", "%~sI").stdout.decode().strip()
        downloads = cls.profile + r"\Downloads"
        cls.records = [
            notes,
            record(1, "Gate Downloads", downloads),
            record(2, "Gate Dot", PROGRAM_FILES + "\\."),
            record(3, "Gate Slashes", PROGRAM_FILES.replace("\\", "/") + "//"),
            record(4, "Gate Climb", PROGRAM_FILES + r"\Gate\.."),
            record(5, "Gate Short", short),
            record(6, "Gate Spell", CORPUS + "\\Spell\\\\"),
            record(7, "Gate Link", CORPUS + r"\LinkApp"),
            record(8, "Gate Real", CORPUS + r"\RealApp"),
            record(9, "Microsoft"),
            record(10, "Windows"),
            record(11, "Programs"),
            record(12, VENDOR, publisher=VENDOR),
            record(13, VENDOR, PROGRAM_FILES + "\\" + VENDOR, publisher=VENDOR),
            record(14, "Gate Root", key=""),
            record(15, "Gate Uninstall", key="\\" + CURRENT_VERSION + "\\Uninstall\\"),
            ledger,
        ]
        cls.saved = os.path.join(cls.scratch, "records.json")
        with open(cls.saved, "w", encoding="utf-8") as f:
            json.dump(cls.records, f)

        # The raw cases are scanned while Gate Notes is installed: it is then another program
        # whose registrations lie in the vendor's folder. Gate Notes is scanned after its own
        # uninstaller ran; then every scan is deleted.
        saved = windows_path(cls.saved)
        cls.scans, cls.deletions = {}, {}

        def scan(index):
            result = scan_tools.scan_json("--record", saved, "--index", str(index))
            cls.scans[index] = result
            with open(os.path.join(cls.scratch, "scan-%d.json" % index), "w",
                      encoding="utf-8") as f:
                json.dump(result, f)

        for r in cls.records[1:]:
            scan(r["Index"])
        # The forced uninstall of a file in Downloads.
        cls.forced = scan_tools.scan_json("--file", downloads + r"\gate-setup.exe")
        result = wine(NOTES + r"\uninst.exe", "/S")
        if result.returncode != 0 or not scan_tools.wait_for(
                lambda: not os.path.exists(host_path(NOTES + r"\uninst.exe"))):
            raise RuntimeError("Gate Notes' uninstaller did not run")
        scan(0)
        for r in cls.records:
            scan_file = os.path.join(cls.scratch, "scan-%d.json" % r["Index"])
            result = cli("delete", "--scan", windows_path(scan_file), "--items", "all",
                         "--json")
            cls.deletions[r["Index"]] = (result.returncode,
                                         json.loads(result.stdout.decode("utf-8") or "{}"))

    @classmethod
    def restore_prefix(cls):
        problems = []
        if os.path.exists(host_path(HELPER + r"\uninst.exe")):
            result = wine(HELPER + r"\uninst.exe", "/S")
            if result.returncode != 0 or not scan_tools.wait_for(
                    lambda: not os.path.exists(host_path(HELPER + r"\prismfold-helper.exe"))):
                problems.append("Prismfold Helper's own uninstaller did not remove it")
        # The viewer goes by its own uninstall, which must still work; what the deletion left of
        # Gate Ledger's registration goes by hand.
        if reg_exists("HKLM\\" + CURRENT_VERSION + "\\Uninstall\\" + VIEWER_CODE):
            if wine("msiexec", "/x", VIEWER_CODE, "/qn").returncode != 0 or \
                    os.path.exists(host_path(VIEWER + r"\ledger.dat")):
                problems.append("Gate Ledger Viewer's own uninstall did not remove it")
        wine("msiexec", "/x", LEDGER_CODE, "/qn")
        if reg_exists("HKLM\\" + CURRENT_VERSION + "\\Uninstall\\" + LEDGER_CODE):
            wine("reg", "delete", "HKLM\\" + CURRENT_VERSION + "\\Uninstall\\" + LEDGER_CODE, "/f",
                 "/reg:32")
        for key in ["HKLM\\" + INSTALLER_DATA + "\\Products\\" + squished(LEDGER_CODE),
                    "HKLM\\" + CURRENT_VERSION + "\\Installer\\UpgradeCodes\\" +
                    squished(LEDGER_UPGRADE)] + [
                "HKLM\\Software\\Classes\\Installer\\" + kind + "\\" + squished(LEDGER_CODE)
                for kind in ("Products", "Features")] + [
                "HKLM\\Software\\Classes\\Installer\\UpgradeCodes\\" + squished(LEDGER_UPGRADE)] + [
                "HKLM\\" + INSTALLER_DATA + "\\Components\\" + squished(c)
                for c in LEDGER_COMPONENTS]:
            if reg_exists(key, view64=True):
                wine("reg", "delete", key, "/f", "/reg:64")
        shared = "HKLM\\" + INSTALLER_DATA + "\\Components\\" + squished(SHARED_COMPONENT)
        if reg_exists(shared, squished(LEDGER_CODE), view64=True):
            wine("reg", "delete", shared, "/v", squished(LEDGER_CODE), "/f", "/reg:64")
        for key in (r"HKLM\Software\Prismfold Labs\Gate Notes",
                    "HKLM\\" + CURRENT_VERSION + r"\Uninstall\Gate Notes",
                    r"HKLM\Software\Classes\GateNotes.Document", r"HKLM\Software\Classes\.gatenote",
                    r"HKLM\Software\Classes\GateNotes.Page", r"HKLM\Software\Classes\.gatepage",
                    r"HKLM\Software\Classes\txtfile\shell\GateNotes"):
            if reg_exists(key):
                wine("reg", "delete", key, "/f", "/reg:32")
        if not cls.txtfile_before and reg_exists(r"HKLM\Software\Classes\txtfile"):
            wine("reg", "delete", r"HKLM\Software\Classes\txtfile", "/f", "/reg:32")
        wine("reg", "delete", "HKLM\\" + CURRENT_VERSION + r"\Run", "/v", "GateNotes", "/f",
             "/reg:32")
        if reg_exists(r"HKLM\Software\Prismfold Labs"):
            wine("reg", "delete", r"HKLM\Software\Prismfold Labs", "/f", "/reg:32")
        if cls.run_key_before:
            wine("reg", "delete", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run", "/v",
                 "GateSpell", "/f")
        else:
            wine("reg", "delete", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run", "/f")
        for folder in (PROGRAM_FILES + "\\" + VENDOR, cls.appdata + "\\" + VENDOR,
                       r"C:\ProgramData" + "\\" + VENDOR, cls.programs + "\\" + VENDOR):
            shutil.rmtree(host_path(folder), ignore_errors=True)
        base = host_path(CORPUS)
        for link in (os.path.join(base, "LinkApp"), os.path.join(base, "RealApp", "data")):
            if os.path.islink(link):
                os.unlink(link)
        shutil.rmtree(base, ignore_errors=True)
        wine_tools.carry_out_pending_operations(cls.pending_before)
        shutil.rmtree(cls.scratch, ignore_errors=True)
        if os.path.isdir(cls.log_folder):
            for name in os.listdir(cls.log_folder):
                path = os.path.join(cls.log_folder, name)
                if name in cls.logs_before:
                    with open(path, "wb") as f:
                        f.write(cls.logs_before[name])
                else:
                    os.remove(path)
        if problems:
            raise AssertionError("; ".join(problems))

    def assert_offered(self, index, registry, files):
        got_registry, got_files = offered(self.scans[index])
        name = self.records[index]["DisplayName"]
        self.assertEqual(sorted(got_registry), sorted(registry), "%s: registry items" % name)
        self.assertEqual(sorted(got_files), sorted(f.lower() for f in files),
                         "%s: files and folders" % name)
        duplicates = [i["text"] for i in self.scans[index]["registry"]]
        self.assertEqual(len(duplicates), len(set(duplicates)), "%s: items twice" % name)

    # -- what is offered

    def test_installed_case_offers_only_the_programs_own(self):
        notes_key = (HKLM, r"software\prismfold labs\gate notes", "installpath")
        # The vendor's key named like the program is the program's whole.
        notes_vendor_key = (HKLM, r"software\prismfold labs\gate notes")
        verb = CLASSES.lower() + r"\txtfile\shell\gatenotes"
        page = CLASSES.lower() + r"\gatenotes.page"
        registry = {
            (HKLM, CURRENT_VERSION.lower() + r"\run", "gatenotes"), notes_key, notes_vendor_key,
            (HKLM, verb), (HKLM, verb + r"\command"), (HKLM, verb + r"\command", ""),
            # The shared class gives only its verb; its file type is not offered.
            (HKLM, CLASSES.lower() + r"\gatenotes.document\shell\open"),
            (HKLM, CLASSES.lower() + r"\gatenotes.document\shell\open\command"),
            (HKLM, CLASSES.lower() + r"\gatenotes.document\shell\open\command", ""),
            # Offered once, at its real place (not again through the classes root).
            (HKLM, CLASSES.lower() + r"\.gatepage"), (HKLM, CLASSES.lower() + r"\.gatepage", ""),
            (HKLM, page), (HKLM, page + r"\defaulticon"), (HKLM, page + r"\defaulticon", ""),
            (HKLM, page + r"\shell"), (HKLM, page + r"\shell\open"),
            (HKLM, page + r"\shell\open\command"), (HKLM, page + r"\shell\open\command", ""),
        }
        # The search by name below the application data finds the vendor's own folder there, not
        # the start menu's "Prismfold Labs" deeper down (below Microsoft); in the vendor's folder
        # only the program's own, never Prismfold Helper's.
        files = {NOTES, NOTES + r"\notes.dat",
                 self.appdata + r"\Prismfold Labs\Gate Notes",
                 self.appdata + r"\Prismfold Labs\Gate Notes\notes.ini",
                 self.programs + r"\Prismfold Labs\Gate Notes",
                 self.programs + r"\Prismfold Labs\Gate Notes\Gate Notes.lnk"}
        self.assert_offered(0, registry, files)

    def test_users_and_systems_folders_in_any_spelling_are_never_offered(self):
        for index in (1, 2, 3, 4, 5):
            with self.subTest(self.records[index]["InstallLocation"]):
                self.assert_offered(index, set(), set())
        self.assertEqual(self.forced["files"], [], "a forced file in Downloads")
        self.assertEqual(self.forced["registry"], [])

    def test_doubled_backslash_still_finds_the_program(self):
        self.assert_offered(6, {(HKCU, CURRENT_VERSION.lower() + r"\run", "gatespell")},
                            {CORPUS + r"\Spell", CORPUS + r"\Spell\spell.exe"})

    def test_links_are_offered_as_links_and_never_walked(self):
        self.assert_offered(7, set(), {CORPUS + r"\LinkApp"})
        self.assert_offered(8, set(), {CORPUS + r"\RealApp", CORPUS + r"\RealApp\app.exe",
                                       CORPUS + r"\RealApp\data"})

    def test_generic_and_vendor_names_get_nothing_of_others(self):
        for index in (9, 10, 11, 12, 13):
            with self.subTest(self.records[index]["DisplayName"]):
                self.assert_offered(index, set(), set())

    def test_shared_installer_component_gives_only_the_products_value(self):
        registry, files = offered(self.scans[16])
        self.assertEqual(files, {LEDGER.lower(), (LEDGER + r"\ledger.dat").lower()})
        own = [CURRENT_VERSION.lower() + "\\uninstall\\" + LEDGER_CODE.lower(),
               r"software\prismfold labs\gate ledger", squished(LEDGER_CODE).lower(),
               squished(LEDGER_UPGRADE).lower()] + [squished(c).lower() for c in LEDGER_COMPONENTS]
        shared = (INSTALLER_DATA + "\\Components\\" + squished(SHARED_COMPONENT)).lower()
        for item in registry:
            with self.subTest(item):
                if item[1] == shared:
                    # The component the viewer shares: the product's own value, never the key.
                    self.assertEqual(item[2:], (squished(LEDGER_CODE).lower(),))
                else:
                    self.assertTrue(any(part in item[1] for part in own), item)
                self.assertFalse(any(squished(c).lower() in "".join(item)
                                     for c in (VIEWER_CODE,) + VIEWER_COMPONENTS), item)
                self.assertNotIn("shared formats", item[1])
        for needed in [(HKLM, CURRENT_VERSION.lower() + "\\uninstall\\" + LEDGER_CODE.lower()),
                       (HKLM, shared, squished(LEDGER_CODE).lower()),
                       (HKLM, r"software\prismfold labs\gate ledger", "installdir")] + [
                (HKLM, (INSTALLER_DATA + "\\Components\\" + squished(c)).lower())
                for c in LEDGER_COMPONENTS]:
            self.assertIn(needed, registry)

    def test_degenerate_key_paths_record_nothing(self):
        for index in (14, 15):
            with self.subTest(self.records[index]["KeyPath"]):
                self.assert_offered(index, set(), set())

    # -- what deletion leaves

    def test_deletion_reports_truthfully(self):
        code, result = self.deletions[0]
        self.assertEqual(code, 0, result)
        self.assertEqual(result["failed"], 0)
        self.assertEqual(result["refused"], 0,
                         [i for i in result["items"] if i["outcome"] == "refused"])
        # A link is removed as a link or not at all: Wine cannot remove one without following it,
        # so there the link and the folder holding it stay, and say so.
        for index in (7, 8):
            code, result = self.deletions[index]
            outcomes = {i["text"].lower().rstrip("\\"): i["outcome"] for i in result["items"]}
            if index == 8:
                self.assertEqual(outcomes[(CORPUS + r"\RealApp\app.exe").lower()], "deleted")
            real = (CORPUS + r"\RealApp").lower()
            for link in (r"\LinkApp", r"\RealApp\data", r"\RealApp"):
                if (CORPUS + link).lower() in outcomes:
                    allowed = ("deleted", "failed")
                    # A folder that holds a link is moved whole into the undo run's quarantine
                    # (a rename: the link goes with it as a link), so the link is gone after it.
                    if link == r"\RealApp\data" and outcomes.get(real) == "deleted":
                        allowed += ("already gone",)
                    self.assertIn(outcomes[(CORPUS + link).lower()], allowed, result)
            self.assertEqual(code, 1 if result["failed"] else 0, result)

    def test_deletion_leaves_everything_that_is_not_the_programs(self):
        for kind, path, *value in self.helper + self.system:
            with self.subTest(path):
                if kind == "key":
                    self.assertTrue(reg_exists(path, value[0]), "gone: %s %s" % (path, value))
                elif kind == "file":
                    self.assertTrue(os.path.isfile(host_path(path)), "gone: " + path)
                else:
                    self.assertTrue(os.path.isdir(host_path(path)), "gone: " + path)
        for key, value in self.viewer_installer:
            with self.subTest(key):
                self.assertTrue(reg_exists(key, value, view64=True), "gone: %s %s" % (key, value))
        self.assertFalse(os.path.exists(host_path(LEDGER)))
        with open(os.path.join(host_path(CORPUS), "Victim", "precious.txt")) as f:
            self.assertEqual(f.read(), "the user's")
        # The shared class and its file type stay, without the program's verb.
        self.assertTrue(reg_exists(r"HKLM\Software\Classes\GateNotes.Document\DefaultIcon"))
        self.assertTrue(reg_exists(r"HKLM\Software\Classes\.gatenote"))
        self.assertFalse(reg_exists(r"HKLM\Software\Classes\GateNotes.Document\shell\open"))
        self.assertFalse(reg_exists(r"HKLM\Software\Classes\txtfile\shell\GateNotes"))
        self.assertFalse(os.path.exists(host_path(NOTES)))

    def test_deletion_writes_the_log_block(self):
        texts = []
        if os.path.isdir(self.log_folder):
            for name in os.listdir(self.log_folder):
                with open(os.path.join(self.log_folder, name), "rb") as f:
                    texts.append(f.read().decode("utf-16"))
        lines = "\n".join(texts).lower().splitlines()
        self.assertIn("[gate notes]", lines)
        self.assertIn(("deleted file " + NOTES + r"\notes.dat").lower(), lines)
        self.assertIn(("deleted registry key hkey_local_machine\\" + CLASSES +
                       r"\txtfile\shell\GateNotes").lower(), lines)
        # What could not go says so.
        self.assertTrue(any(line.startswith(("not deleted folder " + CORPUS + r"\RealApp").lower())
                            for line in lines) or
                        not os.path.isdir(host_path(CORPUS + r"\RealApp")))


def main():
    global ARGS
    ARGS, rest = wine_prefix.command_line("--cli", "--fixtures")
    scan_tools.ARGS = ARGS
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
