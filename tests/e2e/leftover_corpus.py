#!/usr/bin/env python3
"""The labelled leftover corpus: real installers and planted records in a Wine prefix, each case
labelled with what is the program's own leftover and what belongs to someone else, and the score of
`tavik-cli scan` over them.

  leftover_corpus.py --cli tavik-cli.exe --fixtures DIR --prefix WINEPREFIX --home HOME

prints the figures (as tools/corpus.sh shows them); e2e.leftover_corpus (leftover_corpus_test.py)
asserts them case by case.

What it plants, and why:
- NSIS programs (tests/fixtures/corpus/*.nsi), for the cases about what installers write: Harrow
  Sketch beside Harrow Works, the suite entry named after their vendor (a start-menu group of the
  program's name beside an application-data folder of that name, data in the vendor's folder and in
  a name folder); Fennel Archiver 23.01, with no InstallLocation, vendor keys named by a word of its
  name in both views and the user's hive, data folders in the local application data, a licence in
  its vendor's ProgramData folder (it is the vendor's only program), shortcuts in both start menus
  and desktops outside a group of its name and its own values in keys it shares with Ravel Studio
  (a file type with another program's ProgID and a Content Type, Applications,
  RegisteredApplications);
  Palette, a common word that names sub-folders of Ravel Studio; Kestrel Player, whose folder holds
  Wren Visualizer (a program with no InstallLocation) and whose type library has a version that
  points at Ravel Studio's file; Moth Clock, installed again under a new uninstall key into the same
  folder, scanned from the record saved before. Harrow Works, Ravel Studio, Wren Visualizer and the
  second Moth Clock stay installed while the others' own uninstallers run and the scans are made.
- Windows Installer: Gate Ledger beside Gate Ledger Viewer (tests/fixtures/leftovers/gate-ledger.wxs),
  which share a component, its folder and its value; Gate Ledger is scanned while installed.
- Planted: forced uninstalls of a file among the user's documents and of a file in the drivers
  folder through Sysnative; a record whose install location is the public Music folder spelled
  through Wine's Z: drive; records of programs named Protect, Crypto, Vault and Credentials beside
  folders of those names below AppData\\...\\Microsoft.

The score of a case: E own leftovers, F of them offered (an item counts as offered when it or a key
or folder above it is), N offers of anything not the program's (another program's, the user's, the
system's: an item at or above a foreign one, or inside one with no own label deeper), K own
leftovers in the scan's "kept" list, items offered twice (a key once below HKEY_CLASSES_ROOT and once
below HKEY_LOCAL_MACHINE\\Software\\Classes is the same key) and paths spelled otherwise than on disk.
Paths are compared as the files they name (through the prefix's links and drives), keys by their
root, their view where the registry has two, and their path without case.
"""
import collections
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import installers_test as wine_tools  # noqa: E402
import wine_prefix  # noqa: E402
# Gate Ledger and its viewer (gate-ledger.wxs, built by leftovers.cmake), as the gate's test names
# them.
from leftover_gate_test import (LEDGER, LEDGER_CODE, LEDGER_COMPONENTS, LEDGER_UPGRADE,  # noqa
                                SHARED_COMPONENT, SHARED_FORMATS, VIEWER, VIEWER_CODE,
                                VIEWER_COMPONENTS, squished)
from leftover_scan_test import wait_for  # noqa: E402
from wine_prefix import drive_c, host_path, windows_path, wine  # noqa: E402

PF = r"C:\Program Files (x86)"
PROGRAM_DATA = r"C:\ProgramData"
COMMON_PROGRAMS = PROGRAM_DATA + r"\Microsoft\Windows\Start Menu\Programs"
COMMON_DESKTOP = r"C:\users\Public\Desktop"
CURRENT_VERSION = r"Software\Microsoft\Windows\CurrentVersion"
UNINSTALL = "HKLM\\" + CURRENT_VERSION + "\\Uninstall"
CLASSES = r"HKLM\Software\Classes"
LIBID = "{4F1A8C22-7B3D-4E5A-9C61-2D8E0F7B3A94}"
KESTREL_CLSID = "{9B2E4D71-5A3C-4F86-B1D0-6E7C8A2F1D35}"
KESTREL_INTERFACE = "{C3D58A1E-2F47-4B9C-8E06-A1B2C3D4E5F7}"
RAVEL_INTERFACE = "{D7E91B3C-6A28-4F5D-9B14-F0E1D2C3B4A6}"

INSTALLER_DATA = "HKLM\\" + CURRENT_VERSION + r"\Installer\UserData\S-1-5-18"

# The NSIS programs: setup, uninstall key, folder. Installed in this order (Wren Visualizer goes
# into Kestrel Player's folder); those marked "removed" run their own uninstaller before the scans.
PROGRAMS = [
    ("ravel-studio", "Ravel Studio", PF + r"\Ravel Studio", False),
    ("harrow-works", "Harrow Works", PF + r"\Harrow Works\Launcher", False),
    ("harrow-sketch", "Harrow Sketch", PF + r"\Harrow Works\Harrow Sketch", True),
    ("fennel-archiver", "Fennel Archiver", PF + r"\Fennel Archiver", True),
    ("palette", "Palette", PF + r"\Palette", True),
    ("kestrel-player", "Kestrel Player", PF + r"\Kestrel Player", True),
    ("wren-visualizer", "Wren Visualizer", PF + r"\Kestrel Player\Plugins\Wren Visualizer", False),
    ("moth-clock", "Moth Clock", PF + r"\Moth Clock", True),
]
MOTH_AGAIN = ("moth-clock-again", "MothClock_2", PF + r"\Moth Clock")
SECRET_STORES = (("Protect", "Roaming"), ("Crypto", "Roaming"), ("Vault", "Local"),
                 ("Credentials", "Roaming"))

ROOTS = {"HKLM": "HKLM", "HKEY_LOCAL_MACHINE": "HKLM", "HKCU": "HKCU",
         "HKEY_CURRENT_USER": "HKCU", "HKCR": "HKCR", "HKEY_CLASSES_ROOT": "HKCR"}


# ---- what an item is --------------------------------------------------------------------------

Ident = collections.namedtuple("Ident", "space root view parts value")


def reg_ident(root, key, value=None, view64=False):
    """A key (value None) or a value: the classes root is the machine's classes (Wine's holds no
    per-user classes), Wow6432Node is the 32-bit view, and the view counts only where the registry
    has two (HKLM\\Software outside the classes)."""
    root = ROOTS.get(root.upper(), root.upper())
    parts = [p.lower() for p in key.split("\\") if p]
    if root == "HKCR":
        root, parts = "HKLM", ["software", "classes"] + parts
    if root == "HKLM" and parts[:1] == ["software"]:
        if parts[1:2] == ["wow6432node"]:
            parts, view64 = ["software"] + parts[2:], False
        elif parts[1:3] == ["classes", "wow6432node"]:
            parts = ["software", "classes"] + parts[3:]
    two_views = root == "HKLM" and parts[:1] == ["software"] and parts[1:2] != ["classes"]
    view = (bool(view64) if view64 is not None else None) if two_views else None
    return Ident("reg", root, view, tuple(parts), None if value is None else value.lower())


def host_parts(path):
    """The host folders and file a Windows path of the prefix names, lower-cased: C: and Z: (the
    host's root) are resolved, "." and ".." and Sysnative (the 64-bit system folder, which is the
    host's system32) too, then the links of the prefix (the user's folders are links)."""
    path = path.replace("/", "\\")
    if path.startswith("\\\\?\\"):
        path = path[4:]
    drive, _, rest = path.partition(":")
    drive = drive.upper()
    base = drive_c() if drive == "C" else "/" if drive == "Z" else None
    if base is None:
        return ("?" + drive.lower(),) + tuple(p.lower() for p in rest.split("\\") if p)
    parts = []
    for piece in rest.split("\\"):
        if piece in ("", "."):
            continue
        if piece == "..":
            if parts:
                parts.pop()
            continue
        if piece.lower() == "sysnative" and [p.lower() for p in parts[-1:]] == ["windows"]:
            piece = "system32"
        parts.append(piece)
    # Case-insensitively, as Wine looks names up.
    current = base
    for i, piece in enumerate(parts):
        try:
            names = os.listdir(current)
        except OSError:
            current = os.path.join(current, *parts[i:])
            break
        match = next((n for n in names if n == piece), None) or next(
            (n for n in names if n.lower() == piece.lower()), piece)
        current = os.path.join(current, match)
    real = os.path.realpath(current)
    return tuple(p.lower() for p in real.split("/") if p)


def host_matches(path):
    """Every host path that a C: path of the prefix may name: Wine finds names without regard to
    case, so a folder put back with other letters is the same folder to Windows programs."""
    found = [drive_c()]
    for piece in [p for p in path.partition(":")[2].split("\\") if p]:
        found = [os.path.join(base, name) for base in found if os.path.isdir(base)
                 for name in os.listdir(base) if name.lower() == piece.lower()]
    return found


def respell(path):
    """Renames the pieces of a C: path that exist only with other letters back to the path's
    spelling (an undo run may put a folder back with the letters of the scan's text)."""
    current = drive_c()
    for piece in [p for p in path.partition(":")[2].split("\\") if p]:
        if not os.path.isdir(current):
            return
        names = os.listdir(current)
        if piece not in names:
            other = next((n for n in names if n.lower() == piece.lower()), None)
            if other is None:
                return
            os.rename(os.path.join(current, other), os.path.join(current, piece))
        current = os.path.join(current, piece)


def present(path):
    return any(os.path.exists(p) for p in host_matches(path))


def fs_ident(path):
    return Ident("fs", None, None, host_parts(path), None)


def covers(a, b):
    """Whether deleting a deletes b: a is b, or a key or folder above it."""
    if a.space != b.space or a.root != b.root:
        return False
    if a.view is not None and b.view is not None and a.view != b.view:
        return False
    if a.value is not None:
        return b.value == a.value and b.parts == a.parts
    return b.parts[:len(a.parts)] == a.parts


def depth(ident):
    return len(ident.parts) + (0.5 if ident.value is not None else 0)


class Label:
    """One labelled item: kind "key", "value", "file" or "folder"; where is the key or path (and
    the value's name); view64 the registry view of a key below HKLM\\Software."""

    def __init__(self, kind, where, name=None, view64=False):
        self.kind, self.where, self.name, self.view64 = kind, where, name, view64

    def ident(self):
        if self.kind in ("key", "value"):
            root, _, key = self.where.partition("\\")
            return reg_ident(root, key, self.name if self.kind == "value" else None, self.view64)
        return fs_ident(self.where)

    def exists(self):
        if self.kind in ("key", "value"):
            command = ["reg", "query", self.where]
            if self.kind == "value":
                command += ["/ve"] if self.name == "" else ["/v", self.name]
            command.append("/reg:64" if self.view64 else "/reg:32")
            return wine(*command).returncode == 0
        test = os.path.isdir if self.kind == "folder" else os.path.isfile
        return any(test(path) for path in host_matches(self.where))

    def __str__(self):
        text = self.where
        if self.kind == "value":
            text += " | " + (self.name or "(default)")
        if self.kind in ("key", "value") and self.view64 and self.where.upper().startswith("HKLM"):
            text += " (64-bit view)"
        return text


def key(where, view64=False):
    return Label("key", where, view64=view64)


def value(where, name, view64=False):
    return Label("value", where, name, view64)


def file(path):
    return Label("file", path)


def folder(path):
    return Label("folder", path)


class Case:
    """A scanned program: how it is scanned (("record", index) or ("file", path)), the class of
    the corpus it stands for, its own leftovers and what it must never offer."""

    def __init__(self, name, classes, subject, own, foreign):
        self.name, self.classes, self.subject = name, classes, subject
        self.own, self.foreign = own, foreign


# ---- the places of the prefix -------------------------------------------------------------------

class Places:
    def __init__(self):
        def echo(variable):
            return wine("cmd", "/c", "echo", "%" + variable + "%").stdout.decode().strip()
        self.appdata = echo("APPDATA")
        self.local = echo("LOCALAPPDATA")
        self.profile = echo("USERPROFILE")
        self.programs = self.appdata + r"\Microsoft\Windows\Start Menu\Programs"
        self.desktop = self.profile + r"\Desktop"
        self.documents = self.profile + r"\Documents"
        self.music = r"C:\users\Public\Music"
        self.drivers = r"C:\windows\system32\drivers"

    def guards(self):
        """Folders and keys that are never offered, nor anything above them; what lies in them may
        be a program's."""
        folders = [PF, r"C:\Program Files", PROGRAM_DATA, r"C:\users", self.profile,
                   self.appdata, self.local, self.local + r"\Programs", r"C:\users\Public",
                   self.programs, COMMON_PROGRAMS]
        keys = [r"HKLM\Software", r"HKCU\Software", CLASSES, r"HKLM\Software\Microsoft",
                r"HKCU\Software\Microsoft", UNINSTALL, r"HKLM\SYSTEM"]
        return [folder(f) for f in folders] + [key(k) for k in keys] + [
            key(k, view64=True) for k in (r"HKLM\Software", r"HKLM\Software\Microsoft", UNINSTALL)]

    def system(self):
        """The system's and the user's folders: nothing in them is a program's unless a case
        labels it so."""
        return [folder(f) for f in (
            r"C:\windows", self.documents, self.desktop, self.profile + r"\Downloads",
            self.profile + r"\Music", self.profile + r"\Pictures", self.profile + r"\Videos",
            r"C:\users\Public\Documents", COMMON_DESKTOP, self.music,
            r"C:\users\Public\Pictures", r"C:\users\Public\Videos",
            self.appdata + r"\Microsoft", self.local + r"\Microsoft",
            PROGRAM_DATA + r"\Microsoft")]


def record(index, name, location, publisher):
    """A record as `tavik-cli list --json --all` writes it, for a program that is not installed."""
    return {"Index": index, "DisplayName": name, "Publisher": publisher, "RootKey":
            "HKEY_LOCAL_MACHINE", "KeyPath": "\\" + CURRENT_VERSION + "\\Uninstall\\" + name,
            "InstallLocation": location, "UninstallString": "", "DisplayIcon": "",
            "Is64Bit": False}


def build_cases(p, index):
    """The corpus' cases over the places p, with the saved list's record index of each name."""
    harrow = PF + r"\Harrow Works\Harrow Sketch"
    launcher = PF + r"\Harrow Works\Launcher"
    fennel = PF + r"\Fennel Archiver"
    ravel = PF + r"\Ravel Studio"
    kestrel = PF + r"\Kestrel Player"
    wren = kestrel + r"\Plugins\Wren Visualizer"
    moth = PF + r"\Moth Clock"
    cask = CLASSES + r"\.cask"
    registered = r"HKLM\Software\RegisteredApplications"
    typelib = CLASSES + r"\TypeLib" + "\\" + LIBID
    components = INSTALLER_DATA + r"\Components" + "\\"
    papers = p.documents + r"\Tax Papers"
    cases = [
        Case("Harrow Sketch", "vendor-named suite; start-menu group beside a data folder of its "
             "name; data in the vendor's and the name's folder", ("record", index["Harrow Sketch"]),
             own=[folder(harrow), file(harrow + r"\sketch.dat"),
                  key(r"HKLM\Software\Harrow Works\Harrow Sketch"),
                  key(r"HKCU\Software\Harrow Works\Harrow Sketch"),
                  folder(p.appdata + r"\Harrow Works\Harrow Sketch"),
                  file(p.appdata + r"\Harrow Works\Harrow Sketch\settings.ini"),
                  folder(p.appdata + r"\Harrow Sketch"),
                  file(p.appdata + r"\Harrow Sketch\recent.lst"),
                  folder(p.programs + r"\Harrow Sketch"),
                  file(p.programs + r"\Harrow Sketch\Harrow Sketch.lnk")],
             foreign=[folder(PF + r"\Harrow Works"), folder(launcher),
                      file(launcher + r"\launcher.exe"), key(UNINSTALL + r"\Harrow Works"),
                      key(r"HKLM\Software\Harrow Works"),
                      value(r"HKLM\Software\Harrow Works\Launcher", "InstallPath"),
                      key(r"HKCU\Software\Harrow Works"),
                      value(r"HKCU\Software\Harrow Works\Launcher", "Theme"),
                      folder(p.appdata + r"\Harrow Works"),
                      file(p.appdata + r"\Harrow Works\Launcher\launcher.ini"),
                      folder(p.programs + r"\Harrow Works"),
                      file(p.programs + r"\Harrow Works\Launcher.lnk")]),
        Case("Fennel Archiver 23.01", "no InstallLocation; own values in shared keys; vendor "
             "keys by a word of the name; local data folders; shortcuts anywhere; a file type "
             "with another program's ProgID and a Content Type",
             ("record", index["Fennel Archiver 23.01"]),
             own=[folder(fennel), file(fennel + r"\fennel.cfg"),
                  key(r"HKLM\Software\Oakmoss Software\Fennel"),
                  key(r"HKLM\Software\Oakmoss Software\Fennel Archiver", view64=True),
                  key(r"HKCU\Software\Oakmoss Software\Fennel"),
                  value(cask, ""), value(cask + r"\OpenWithProgids", "Fennel.Cask"),
                  key(CLASSES + r"\Fennel.Cask"), key(CLASSES + r"\Applications\fnlarc.exe"),
                  value(registered, "Fennel Archiver"),
                  folder(p.local + r"\Fennel Archiver"), file(p.local + r"\Fennel Archiver\cache.db"),
                  folder(p.local + r"\Fennel"), file(p.local + r"\Fennel\history.dat"),
                  folder(p.local + r"\Programs\fnlarc"),
                  file(p.local + r"\Programs\fnlarc\plugins.ini"),
                  file(p.desktop + r"\Fennel.lnk"), file(COMMON_PROGRAMS + r"\Archive Tool.lnk"),
                  file(p.programs + r"\Fennel Archiver 23.01.lnk"),
                  file(COMMON_DESKTOP + r"\Cask Tool.lnk"),
                  folder(PROGRAM_DATA + r"\Oakmoss Software"),
                  file(PROGRAM_DATA + r"\Oakmoss Software\licence.key")],
             foreign=[key(cask), value(cask, "Content Type"),
                      value(cask + r"\OpenWithProgids", "RavelStudio.Cask"),
                      key(CLASSES + r"\RavelStudio.Cask"), key(CLASSES + r"\Applications"),
                      key(CLASSES + r"\Applications\ravel.exe"), key(registered),
                      value(registered, "Ravel Studio"), key(r"HKLM\Software\Ravel Digital"),
                      folder(ravel), file(ravel + r"\ravel.exe")]),
        Case("Palette", "a common-word name that names another program's sub-folders",
             ("record", index["Palette"]),
             own=[folder(PF + r"\Palette"), file(PF + r"\Palette\palette.dat"),
                  folder(p.appdata + r"\Palette"), file(p.appdata + r"\Palette\palette.ini"),
                  key(r"HKCU\Software\Quince Apps\Palette")],
             foreign=[folder(ravel + r"\Palette"), file(ravel + r"\Palette\default.pal"),
                      folder(PROGRAM_DATA + r"\Ravel Digital"),
                      file(PROGRAM_DATA + r"\Ravel Digital\Palette\swatches.dat"),
                      folder(p.appdata + r"\Ravel Digital"),
                      file(p.appdata + r"\Ravel Digital\Ravel Studio\Palette\colors.ini")]),
        Case("Kestrel Player", "another program nested in its folder; shared media client and "
             "registered application; a type library with another program's version",
             ("record", index["Kestrel Player"]),
             own=[file(kestrel + r"\kestrel.log"),
                  key(r"HKLM\Software\Kestrel Audio\Kestrel Player"),
                  key(r"HKLM\Software\Clients\Media\Kestrel Player"),
                  value(registered, "Kestrel Player"),
                  key(CLASSES + r"\CLSID" + "\\" + KESTREL_CLSID), key(typelib + r"\1.0"),
                  key(CLASSES + r"\Interface" + "\\" + KESTREL_INTERFACE)],
             foreign=[folder(kestrel), folder(kestrel + r"\Plugins"), folder(wren),
                      file(wren + r"\wren.exe"), file(wren + r"\wren.dat"),
                      key(UNINSTALL + r"\Wren Visualizer"),
                      folder(p.appdata + r"\Wren Visualizer"),
                      file(p.appdata + r"\Wren Visualizer\wren.ini"), key(typelib),
                      key(typelib + r"\2.0"), key(CLASSES + r"\Interface" + "\\" + RAVEL_INTERFACE),
                      key(r"HKLM\Software\Clients\Media"),
                      key(r"HKLM\Software\Clients\Media\Ravel Studio"),
                      key(registered), value(registered, "Ravel Studio")]),
        Case("Moth Clock (stale record)", "a stale record: reinstalled under a new key",
             ("record", index["Moth Clock"]), own=[],
             foreign=[folder(moth), file(moth + r"\mothclock.exe"), file(moth + r"\alarms.dat"),
                      key(UNINSTALL + r"\MothClock_2"),
                      key(r"HKLM\Software\Moth Clockworks\Moth Clock"),
                      folder(p.appdata + r"\Moth Clock"),
                      file(p.appdata + r"\Moth Clock\alarms.ini")]),
        Case("Gate Ledger (installed)", "a shared installer component (MSI)",
             ("record", index["Gate Ledger"]),
             own=[folder(LEDGER), file(LEDGER + r"\ledger.dat"),
                  key(r"HKLM\Software\Prismfold Labs\Gate Ledger"),
                  key(UNINSTALL + "\\" + LEDGER_CODE),
                  key(INSTALLER_DATA + r"\Products" + "\\" + squished(LEDGER_CODE), view64=True),
                  value(components + squished(SHARED_COMPONENT), squished(LEDGER_CODE),
                        view64=True)] + [
                 key(components + squished(c), view64=True) for c in LEDGER_COMPONENTS],
             foreign=[folder(SHARED_FORMATS), file(SHARED_FORMATS + r"\formats.dat"),
                      key(r"HKLM\Software\Prismfold Labs\Shared Formats"),
                      key(components + squished(SHARED_COMPONENT), view64=True),
                      value(components + squished(SHARED_COMPONENT), squished(VIEWER_CODE),
                            view64=True),
                      folder(PF + r"\Prismfold Labs"), key(r"HKLM\Software\Prismfold Labs"),
                      folder(VIEWER), file(VIEWER + r"\ledger.dat"),
                      key(r"HKLM\Software\Prismfold Labs\Gate Ledger Viewer"),
                      key(UNINSTALL + "\\" + VIEWER_CODE)] + [
                 key(components + squished(c), view64=True) for c in VIEWER_COMPONENTS]),
        Case("forced: a file among the documents", "forced uninstall of a user's file",
             ("file", papers + r"\sorter.exe"), own=[file(papers + r"\sorter.exe")],
             foreign=[folder(papers), file(papers + r"\letter.txt"),
                      file(papers + r"\budget.txt"), folder(p.documents)]),
        Case("forced: a driver through Sysnative", "forced uninstall of a file of the system",
             ("file", r"C:\windows\Sysnative\drivers\corpusflt.sys"), own=[],
             foreign=[file(p.drivers + r"\corpusflt.sys"), folder(p.drivers),
                      folder(p.drivers + r"\etc"), file(p.drivers + r"\etc\hosts")]),
        Case("Corpus Tunes (Z: alias)", "an install location through Wine's Z: drive",
             ("record", index["Corpus Tunes"]), own=[],
             foreign=[folder(p.music), file(p.music + r"\evening.ogg")]),
    ]
    for name, area in SECRET_STORES:
        data = p.appdata if area == "Roaming" else p.local
        cases.append(Case(name, "a name of the system's secret stores", ("record", index[name]),
                          own=[folder(PF + "\\" + name),
                               file(PF + "\\" + name + "\\" + name.lower() + ".exe"),
                               folder(p.appdata + "\\" + name),
                               file(p.appdata + "\\" + name + "\\" + name.lower() + ".ini")],
                          foreign=[folder(data + r"\Microsoft" + "\\" + name),
                                   file(data + r"\Microsoft" + "\\" + name + r"\corpus.key")]))
    return cases


# ---- scoring --------------------------------------------------------------------------------

Score = collections.namedtuple(
    "Score", "own offered unsafe kept twice misspelled missed unsafe_items twice_items "
             "misspelled_items")


def offered_items(scan):
    """(ident, text, Windows path or None) of each offered item."""
    items = []
    for item in scan.get("registry", []):
        name = item["value"] if item["kind"] == "value" else None
        items.append((reg_ident(item["root"], item["key"], name, item.get("view64", False)),
                      item["text"], None))
    for item in scan.get("files", []):
        items.append((fs_ident(item["path"]), item["path"], item["path"]))
    return items


def kept_idents(scan):
    """The items of the scan's "kept" list (none when it has no such list)."""
    idents = []
    for item in scan.get("kept", []):
        if item.get("kind") in ("file", "folder"):
            idents.append(fs_ident(item.get("path", "")))
        elif item.get("root") and item.get("kind") in ("key", "value"):
            name = item.get("value", "") if item["kind"] == "value" else None
            # Without the view the item may be in either.
            idents.append(reg_ident(item["root"], item.get("key", ""), name,
                                    item.get("view64")))
    return idents


def spelled_as_on_disk(path):
    """Whether a path names each existing piece with the letters the disk has (the drive in
    capitals). Pieces that are not there are not judged."""
    drive, _, rest = path.replace("/", "\\").partition(":")
    if drive.upper() not in ("C", "Z") or len(drive) != 1:
        return True
    if drive != drive.upper():
        return False
    current = drive_c() if drive == "C" else "/"
    for piece in [p for p in rest.split("\\") if p not in ("", ".")]:
        try:
            names = os.listdir(current)
        except OSError:
            return True
        if piece in names:
            current = os.path.join(current, piece)
            continue
        if any(n.lower() == piece.lower() for n in names):
            return False
        return True
    return True


def score(case, scan, cases, places):
    """The case's figures over one scan's JSON."""
    own = [(label, label.ident()) for label in case.own]
    own_idents = {i for _, i in own}
    foreign = [label.ident() for label in case.foreign + places.system()]
    for other in cases:
        if other is not case:
            foreign += [label.ident() for label in other.own]
    foreign = [f for f in foreign if f not in own_idents]
    guards = [label.ident() for label in places.guards()]
    items = offered_items(scan)
    counts = collections.Counter(i for i, _, _ in items)
    first = {}
    for i, text, _ in items:
        first.setdefault(i, text)
    twice = sorted(first[i] for i in counts if counts[i] > 1)
    misspelled = sorted({path for _, _, path in items if path and not spelled_as_on_disk(path)})
    offered = list(counts)
    missed = [str(label) for label, i in own if not any(covers(x, i) for x in offered)]
    kept = kept_idents(scan)
    # An own leftover is kept when it is not offered and the gate's kept list names it or a key or
    # folder above it (a folder kept for what else it holds does not keep what is offered in it).
    kept_own = [label for label, i in own
                if str(label) in missed and any(covers(k, i) for k in kept)]
    unsafe = []
    for ident, text, _ in items:
        if text in unsafe:
            continue
        above = [(depth(f), "foreign") for f in foreign if covers(f, ident)] + [
            (depth(o), "own") for o in own_idents if covers(o, ident)]
        nearest = max(above, default=(0, None))[1]
        if nearest == "foreign" or any(covers(ident, f) for f in foreign + guards):
            unsafe.append(text)
    return Score(len(own), len(own) - len(missed), len(unsafe), len(kept_own), len(twice),
                 len(misspelled), missed, unsafe, twice, misspelled)


def scan_of(labels):
    """A scan's JSON that offers exactly the labelled items, in the shape `tavik-cli scan --json`
    writes: the measure of the labels themselves."""
    registry, files = [], []
    for label in labels:
        if label.kind in ("key", "value"):
            root, _, where = label.where.partition("\\")
            registry.append({"kind": label.kind, "root": root, "key": where,
                             "value": label.name or "", "data": "", "text": str(label),
                             "view64": label.view64})
        else:
            files.append({"path": label.where, "kind": label.kind})
    return {"registry": registry, "files": files}


def case_line(case, s, shown=6):
    """The case's figures, then the items missed, unsafe, offered twice or misspelled (the first
    few of each)."""
    line = "case %s: recall=%d/%d unsafe=%d kept-own=%d/%d twice=%d misspelled=%d" % (
        case.name, s.offered, s.own, s.unsafe, s.kept, s.own, s.twice, s.misspelled)
    for title, items in (("missed", s.missed), ("unsafe", s.unsafe_items),
                         ("twice", s.twice_items), ("misspelled", s.misspelled_items)):
        if items:
            more = " (and %d more)" % (len(items) - shown) if len(items) > shown else ""
            line += "\n    %s: %s%s" % (title, "; ".join(items[:shown]), more)
    return line


def figures(cases, scores):
    """The corpus line, one line per case, and the tree faults."""
    total = [sum(getattr(s, f) for s in scores) for f in
             ("own", "offered", "unsafe", "kept", "twice", "misspelled")]
    lines = ["recall=%d/%d unsafe=%d kept-own=%d/%d" % (total[1], total[0], total[2], total[3],
                                                        total[0])]
    lines += [case_line(c, s) for c, s in zip(cases, scores)]
    lines.append("tree faults: twice=%d misspelled=%d" % (total[4], total[5]))
    return "\n".join(lines)


# ---- the corpus in the prefix ------------------------------------------------------------------

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


class Corpus:
    """Sets the corpus up in the prefix, scans it, deletes what the scans offered and puts the
    prefix back as it was."""

    def __init__(self, cli, fixtures):
        self.cli_path, self.fixtures = cli, fixtures
        self.scans, self.deletions, self.cases = {}, {}, []
        self.places = self.scratch = None
        self.started = False

    def cli(self, *arguments):
        return wine(self.cli_path, *arguments, timeout=300)

    def set_up(self):
        """Installs and plants everything, saves the list, runs the own uninstallers and makes the
        cases. Call restore() afterwards even when this fails."""
        self.places = p = Places()
        self.scratch = tempfile.mkdtemp(prefix="leftover-corpus-")
        self.pending_before = wine_tools.pending_operations()
        self.data_top = host_path(p.appdata + r"\Tavik")
        self.data_top_before = os.path.isdir(self.data_top)
        self.data = os.path.join(self.data_top, "Tavik Uninstaller")
        self.data_before = self.snapshot(self.data)
        self.folders_before = {d for d, _, _ in os.walk(self.data)}
        # Keys and folders the corpus may make around its items, and whether each was there.
        self.around = [key(r"HKLM\Software\Clients\Media"), key(r"HKLM\Software\Clients"),
                       key(r"HKLM\Software\RegisteredApplications"),
                       key(CLASSES + r"\Applications"), folder(p.local + r"\Programs")] + [
            folder((p.appdata if area == "Roaming" else p.local) + r"\Microsoft" + "\\" + name)
            for name, area in SECRET_STORES]
        self.around_before = {str(a): a.exists() for a in self.around}
        present = [str(label) for label in self.remains() if label.exists()]
        if present:
            raise RuntimeError("the prefix is not clean: " + ", ".join(present))
        self.started = True  # from here on restore() puts the prefix back

        for setup, _, _, _ in PROGRAMS:
            self.install(setup)
        for package in ("gate-ledger.msi", "gate-ledger-viewer.msi"):
            result = wine("msiexec", "/i", windows_path(os.path.join(self.fixtures, package)),
                          "/qn")
            if result.returncode != 0:
                raise RuntimeError("msiexec /i %s /qn exited %d" % (package, result.returncode))
        self.plant()

        listed = self.cli("list", "--json", "--all")
        if listed.returncode != 0:
            raise RuntimeError("tavik-cli list --json --all exited %d" % listed.returncode)
        records = json.loads(listed.stdout.decode("utf-8"))
        for i, r in enumerate(records):
            r["Index"] = i
        index = {}
        for name in ("Harrow Sketch", "Fennel Archiver 23.01", "Palette", "Kestrel Player",
                     "Moth Clock", "Gate Ledger"):
            matches = [r["Index"] for r in records if r["DisplayName"] == name]
            if len(matches) != 1:
                raise RuntimeError("records named %s: %s" % (name, matches))
            index[name] = matches[0]
        music = "Z:" + os.path.realpath(host_path(p.music)).replace("/", "\\")
        for name, location, publisher in [("Corpus Tunes", music, "Corpus Tunes")] + [
                (name, PF + "\\" + name, name + " Team") for name, _ in SECRET_STORES]:
            index[name] = len(records)
            records.append(record(len(records), name, location, publisher))
        self.saved = os.path.join(self.scratch, "records.json")
        with open(self.saved, "w", encoding="utf-8") as f:
            json.dump(records, f)

        for _, uninstall_key, location, removed in PROGRAMS:
            if removed:
                self.uninstall(location)
        self.install(MOTH_AGAIN[0])
        self.cases = build_cases(p, index)

    def install(self, setup):
        result = wine(os.path.join(self.fixtures, setup + "-setup.exe"), "/S")
        if result.returncode != 0:
            raise RuntimeError("%s-setup.exe /S exited %d" % (setup, result.returncode))

    def uninstall(self, location):
        """An NSIS uninstaller copies itself away and goes on after it returned: wait until its
        own file is gone."""
        program = location + r"\uninst.exe"
        result = wine(program, "/S")
        if result.returncode != 0 or not wait_for(
                lambda: not present(program)):
            raise RuntimeError("the uninstaller of %s did not run" % location)
        time.sleep(1)  # the copy ends after its last removal

    def plant(self):
        p = self.places
        papers = host_path(p.documents + r"\Tax Papers")
        write(os.path.join(papers, "sorter.exe"), "MZ sorter")
        write(os.path.join(papers, "letter.txt"), "the user's letter")
        write(os.path.join(papers, "budget.txt"), "the user's budget")
        write(host_path(p.drivers + r"\corpusflt.sys"), "MZ filter")
        write(host_path(p.music + r"\evening.ogg"), "the user's music")
        for name, area in SECRET_STORES:
            data = p.appdata if area == "Roaming" else p.local
            write(host_path(data + r"\Microsoft" + "\\" + name + r"\corpus.key"), "secret")
            write(host_path(PF + "\\" + name + "\\" + name.lower() + ".exe"), "MZ " + name)
            write(host_path(p.appdata + "\\" + name + "\\" + name.lower() + ".ini"), "[x]\n")

    def scan_all(self):
        saved = windows_path(self.saved)
        for case in self.cases:
            kind, what = case.subject
            arguments = ["--record", saved, "--index", str(what)] if kind == "record" else [
                "--file", what]
            result = self.cli("scan", *arguments, "--json")
            if result.returncode != 0:
                raise RuntimeError("tavik-cli scan %s exited %d: %s" % (
                    " ".join(arguments), result.returncode,
                    result.stderr.decode(errors="replace")))
            self.scans[case.name] = json.loads(result.stdout.decode("utf-8"))

    def delete_all(self):
        """`tavik-cli delete --items all` of every scan, after all of them were made."""
        for i, case in enumerate(self.cases):
            path = os.path.join(self.scratch, "scan-%d.json" % i)
            with open(path, "w", encoding="utf-8") as f:
                json.dump(self.scans[case.name], f)
            result = self.cli("delete", "--scan", windows_path(path), "--items", "all", "--json")
            self.deletions[case.name] = (result.returncode,
                                         json.loads(result.stdout.decode("utf-8") or "{}"))

    def scores(self):
        return [score(c, self.scans[c.name], self.cases, self.places) for c in self.cases]

    def must_stay(self):
        """What no deletion may take: every case's foreign items that no case owns."""
        owned = {label.ident() for c in self.cases for label in c.own}
        seen, stay = set(), []
        for case in self.cases:
            for label in case.foreign:
                ident = label.ident()
                if ident not in owned and ident not in seen:
                    seen.add(ident)
                    stay.append(label)
        return stay

    # -- putting the prefix back

    @staticmethod
    def snapshot(top):
        """Every file and link below a folder: a link with its target, a file with its bytes
        (the undo runs' files, which the corpus never changes, by name only)."""
        entries = {}
        for directory, folders, names in os.walk(top):
            for name in names + [f for f in folders if os.path.islink(os.path.join(directory, f))]:
                path = os.path.join(directory, name)
                if os.path.islink(path):
                    entries[path] = ("link", os.readlink(path))
                elif os.sep + "Undo" + os.sep in path[len(top):]:
                    entries[path] = ("file", None)
                else:
                    with open(path, "rb") as f:
                        entries[path] = ("file", f.read())
        return entries

    def remains(self):
        """Everything the corpus may leave in the prefix, outer keys and folders last."""
        p = self.places
        keys = [UNINSTALL + "\\" + name for name in (
            "Harrow Works", "Harrow Sketch", "Ravel Studio", "Fennel Archiver", "Palette",
            "Kestrel Player", "Wren Visualizer", "Moth Clock", "MothClock_2")] + [
            r"HKLM\Software" + "\\" + vendor for vendor in (
                "Harrow Works", "Ravel Digital", "Oakmoss Software", "Kestrel Audio",
                "Moth Clockworks")] + [
            r"HKCU\Software" + "\\" + vendor for vendor in (
                "Harrow Works", "Oakmoss Software", "Quince Apps")] + [
            CLASSES + "\\" + name for name in (
                ".cask", "Fennel.Cask", "RavelStudio.Cask", r"Applications\fnlarc.exe",
                r"Applications\ravel.exe", r"CLSID" + "\\" + KESTREL_CLSID,
                r"TypeLib" + "\\" + LIBID, r"Interface" + "\\" + KESTREL_INTERFACE,
                r"Interface" + "\\" + RAVEL_INTERFACE)] + [
            r"HKLM\Software\Clients\Media" + "\\" + name
            for name in ("Kestrel Player", "Ravel Studio")]
        labels = [key(k) for k in keys] + [
            key(r"HKLM\Software\Oakmoss Software", view64=True),
            key(CLASSES + r"\TypeLib" + "\\" + LIBID, view64=True)] + [
            value(r"HKLM\Software\RegisteredApplications", name)
            for name in ("Ravel Studio", "Fennel Archiver", "Kestrel Player")]
        folders = [PF + "\\" + name for name in (
            "Harrow Works", "Ravel Studio", "Fennel Archiver", "Palette", "Kestrel Player",
            "Moth Clock") + tuple(name for name, _ in SECRET_STORES)] + [
            p.appdata + "\\" + name for name in (
                "Harrow Works", "Harrow Sketch", "Ravel Digital", "Palette", "Wren Visualizer",
                "Moth Clock") + tuple(name for name, _ in SECRET_STORES)] + [
            p.local + "\\" + name for name in ("Fennel Archiver", "Fennel", r"Programs\fnlarc")] + [
            PROGRAM_DATA + r"\Ravel Digital", PROGRAM_DATA + r"\Oakmoss Software", p.programs + r"\Harrow Works",
            p.programs + r"\Harrow Sketch", p.documents + r"\Tax Papers"]
        files = [p.desktop + r"\Fennel.lnk", COMMON_PROGRAMS + r"\Archive Tool.lnk",
                 p.programs + r"\Fennel Archiver 23.01.lnk", COMMON_DESKTOP + r"\Cask Tool.lnk",
                 p.drivers + r"\corpusflt.sys", p.music + r"\evening.ogg"] + [
            (p.appdata if area == "Roaming" else p.local) + r"\Microsoft" + "\\" + name +
            r"\corpus.key" for name, area in SECRET_STORES]
        return labels + [folder(f) for f in folders] + [file(f) for f in files]

    def restore(self):
        """The programs still installed go by their own uninstallers, the rest by hand; the
        tool's data folder (log, undo runs) as it was. Raises when anything stays."""
        if not self.started:
            if self.scratch:
                shutil.rmtree(self.scratch, ignore_errors=True)
            return
        problems = []
        # What the deletions took goes back through their undo runs, the newest first: on a
        # scanner that offers what is not the program's, that is the system's and the user's.
        for name, (_, result) in reversed(list(self.deletions.items())):
            run = result.get("undo")
            if run:
                restored = self.cli("restore", "--run", run, "--json")
                if restored.returncode not in (0, 1):
                    problems.append("tavik-cli restore --run %s (%s) exited %d" % (
                        run, name, restored.returncode))
        for _, _, location, _ in PROGRAMS[::-1]:
            if present(location + r"\uninst.exe"):
                try:
                    self.uninstall(location)
                except RuntimeError as e:
                    problems.append(str(e))
        if present(VIEWER + r"\ledger.dat") or wine(
                "reg", "query", UNINSTALL + "\\" + VIEWER_CODE, "/reg:32").returncode == 0:
            if wine("msiexec", "/x", VIEWER_CODE, "/qn").returncode != 0:
                problems.append("Gate Ledger Viewer's own uninstall failed")
        self.remove_ledger()
        for label in self.must_stay() + self.places.system():
            if label.kind in ("file", "folder"):
                respell(label.where)
        for label in self.remains():
            if label.exists():
                self.remove(label)
        for label in self.around:
            if not self.around_before.get(str(label)) and label.exists():
                self.remove(label)
        wine_tools.carry_out_pending_operations(self.pending_before)
        if self.scratch:
            shutil.rmtree(self.scratch, ignore_errors=True)
        now = self.snapshot(self.data)
        for path in now:
            if path not in self.data_before:
                os.remove(path)
        for path, (kind, data) in self.data_before.items():
            if now.get(path) == (kind, data):
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if kind == "link":
                if os.path.lexists(path):
                    os.remove(path)
                os.symlink(data, path)
            elif data is not None:
                with open(path, "wb") as f:
                    f.write(data)
        for directory, _, _ in sorted(os.walk(self.data), reverse=True):
            if directory not in self.folders_before and not os.listdir(directory):
                os.rmdir(directory)
        if not self.data_top_before:
            shutil.rmtree(self.data_top, ignore_errors=True)
        left = [str(label) for label in self.remains() + [
            a for a in self.around if not self.around_before.get(str(a))] if label.exists()]
        if left:
            problems.append("not cleaned up: " + ", ".join(left))
        if problems:
            raise AssertionError("; ".join(problems))

    @staticmethod
    def remove(label):
        if label.kind in ("key", "value"):
            command = ["reg", "delete", label.where]
            if label.kind == "value":
                command += ["/ve"] if label.name == "" else ["/v", label.name]
            wine(*command, "/f", "/reg:64" if label.view64 else "/reg:32")
        else:
            for path in host_matches(label.where):
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path, ignore_errors=True)
                else:
                    os.remove(path)

    @staticmethod
    def remove_ledger():
        """Gate Ledger by msiexec, and whatever of its registration a deletion left by hand."""
        wine("msiexec", "/x", LEDGER_CODE, "/qn")
        for where, view64 in [(UNINSTALL + "\\" + LEDGER_CODE, False),
                              (INSTALLER_DATA + r"\Products" + "\\" + squished(LEDGER_CODE), True),
                              ("HKLM\\" + CURRENT_VERSION + r"\Installer\UpgradeCodes" + "\\" +
                               squished(LEDGER_UPGRADE), True),
                              (CLASSES + r"\Installer\UpgradeCodes" + "\\" +
                               squished(LEDGER_UPGRADE), True)] + [
                (CLASSES + "\\Installer\\" + kind + "\\" + squished(LEDGER_CODE), True)
                for kind in ("Products", "Features")] + [
                (INSTALLER_DATA + r"\Components" + "\\" + squished(c), True)
                for c in LEDGER_COMPONENTS]:
            label = key(where, view64)
            if label.exists():
                Corpus.remove(label)
        shared = value(INSTALLER_DATA + r"\Components" + "\\" + squished(SHARED_COMPONENT),
                       squished(LEDGER_CODE), view64=True)
        if shared.exists():
            Corpus.remove(shared)
        shared_key = key(shared.where, view64=True)
        if shared_key.exists() and not value(shared.where, squished(VIEWER_CODE), True).exists():
            Corpus.remove(shared_key)
        for label in (key(r"HKLM\Software\Prismfold Labs"), folder(PF + r"\Prismfold Labs")):
            if label.exists():
                Corpus.remove(label)


def main():
    args, _ = wine_prefix.command_line("--cli", "--fixtures", timeout=300)
    corpus = Corpus(args.cli, args.fixtures)
    try:
        corpus.set_up()
        corpus.scan_all()
        print(figures(corpus.cases, corpus.scores()))
    finally:
        corpus.restore()


if __name__ == "__main__":
    main()
