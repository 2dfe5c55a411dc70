#!/usr/bin/env python3
"""End to end: the leftover scan of programs that real installers put into a Wine prefix and their
own uninstallers took away again.

  leftover_scan_test.py --cli tavik-cli.exe --fixtures DIR --prefix WINEPREFIX --home HOME [-v ...]

Tessellate Studio (NSIS, tests/fixtures/leftovers/tessellate-studio.nsi) and Quillmark Draft
(Windows Installer, quillmark-draft.wxs) are installed, Quillmark Draft's program runs once, and
`tavik-cli list --json --all` is saved; Prismfold Helper, a second program of Tessellate Studio's
vendor, is installed beside them and stays. Then the two programs' own uninstallers run, and
`tavik-cli scan --record saved.json --index N --json` must report exactly the leftovers written down
below, and nothing that the prefix held before the installs (a `reg export` and a file listing taken
first) or that belongs to Prismfold Helper. Both are also scanned while they are installed, where
the scan reaches their uninstall entries and the installer's own registrations.

The prefix is left as it was found: the helper's own uninstaller runs at the end, what the
uninstallers left is removed by hand, and the deletions that an NSIS uninstaller leaves for the next
restart are carried out. Only Windows Installer's own bookkeeping stays (as in installers_test.py).
"""
import json
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import installers_test as wine_tools  # noqa: E402  (the installers test's uninstall helpers)
import wine_prefix  # noqa: E402
from wine_prefix import host_path, windows_path, wine  # noqa: E402

ARGS = None
WAIT_TIMEOUT_S = 60

HKLM, HKCU, HKCR = "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"
CURRENT_VERSION = r"SOFTWARE\Microsoft\Windows\CurrentVersion"
FIREWALL = r"SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy"
COMMON_APPDATA = r"C:\ProgramData"
COMMON_PROGRAMS = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
COMMON_DESKTOP = r"C:\users\Public\Desktop"

VENDOR = "Prismfold Labs"
TESSELLATE = r"C:\Program Files (x86)\Tessellate Studio"
TESSELLATE_EXE = TESSELLATE + r"\tessellate.exe"
HELPER = r"C:\Program Files (x86)\Prismfold Labs\Prismfold Helper"
THUMBNAILER_CLSID = "{5D2C7A91-3E4B-4F68-9A1D-7B0C2E8F4A63}"
THUMBNAILER_TYPELIB = "{8E3B6F20-4C1A-4D7E-B59A-2F6C0D8E1A37}"
THUMBNAILER_INTERFACES = ("{3A9D5C14-7E2B-4F81-8C36-1B4E9A7D0F52}",
                          "{B7E24C6A-9F13-4E58-8D2B-C4A19E3F6057}")

QUILLMARK = r"C:\Program Files (x86)\Quillmark Draft"
QUILLMARK_VENDOR = "Brackenwood Press"
QUILLMARK_CODE = "{725B6AE1-B2C1-4E97-9A24-6E805D0A34EA}"
QUILLMARK_PACKED = "1EA6B5271C2B79E4A942E608D5A043AE"          # of the product code
QUILLMARK_UPGRADE_PACKED = "8D1D3362EED60704DABBACA335F08CCB"  # of the upgrade code
QUILLMARK_DICTIONARY_PACKED = "409946A5E6AEF974E834A0F3AA9FA919"  # the Permanent component
INSTALLER_USERDATA = CURRENT_VERSION + r"\Installer\UserData\S-1-5-18"
QUILLMARK_COMPONENTS = ("{5DB1927C-FD04-4570-AD4D-6E21346A7715}",  # the component Ids of
                        "{1306931A-6762-45FB-8ED7-249E85F92AAB}",  # quillmark-draft.wxs
                        "{15F09AA3-16B7-47F2-BD0E-68B61E52DB28}",
                        "{A1F7E102-166F-4617-8CAC-FE7BF718A818}",
                        "{5A649904-EA6E-479F-8E43-0A3FAAF99A91}")


def packed_code(guid):
    """The Windows Installer's packed form of a braced GUID."""
    hex_digits = guid.strip("{}").replace("-", "")
    groups = (hex_digits[0:8][::-1] + hex_digits[8:12][::-1] + hex_digits[12:16][::-1])
    pairs = "".join(hex_digits[i + 1] + hex_digits[i] for i in range(16, 32, 2))
    return groups + pairs


# ---- Wine and the registry ------------------------------------------------------------------

def cli(*arguments):
    return wine(ARGS.cli, *arguments, timeout=300)


def value_option(name):
    """reg's option naming a value: "" is the key's default value."""
    if name is None:
        return []
    return ["/ve"] if name == "" else ["/v", name]


def reg_exists(key, value=None, view64=False):
    command = ["reg", "query", key] + value_option(value)
    command.append("/reg:64" if view64 else "/reg:32")
    return wine(*command).returncode == 0


def reg_export(root, host_file):
    """The keys and value names of a root in the 32-bit view, the view the scanned programs are
    seen in: {lower-cased key path: set of lower-cased value names ("" the default)}."""
    result = wine("reg", "export", root, windows_path(host_file), "/reg:32", "/y")
    if result.returncode != 0:
        raise RuntimeError("reg export %s exited %d" % (root, result.returncode))
    keys, current = {}, None
    with open(host_file, "rb") as f:
        text = f.read().decode("utf-16")
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1].lower(), set())
        elif current is not None and line.startswith("@="):
            current.add("")
        elif current is not None and line.startswith('"'):
            match = re.match(r'"((?:[^"\\]|\\.)*)"=', line)
            if match:
                current.add(re.sub(r"\\(.)", r"\1", match.group(1)).lower())
    return keys


def file_listing(folders):
    """Every path below the given folders, lower-cased Windows paths."""
    paths = set()
    for folder in folders:
        top = host_path(folder)
        for directory, subfolders, files in os.walk(top, followlinks=True):
            relative = os.path.relpath(directory, top)
            base = folder if relative == "." else folder + "\\" + relative.replace("/", "\\")
            for name in subfolders + files:
                paths.add((base + "\\" + name).lower())
    return paths


def wait_for(condition, timeout=WAIT_TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.25)
    return condition()


# ---- what the installers plant --------------------------------------------------------------

class Item:
    """One thing an installer plants. kind: "key", "value" (where is (key, name)), "file", "dir"
    or "service". view64: the registry view (keys and values; 32-bit otherwise). left: whether
    the product's own uninstaller leaves it."""

    def __init__(self, kind, where, left, view64=False):
        self.kind, self.where, self.left, self.view64 = kind, where, left, view64

    def exists(self):
        if self.kind == "key":
            return reg_exists(self.where, view64=self.view64)
        if self.kind == "value":
            return reg_exists(self.where[0], self.where[1], view64=self.view64)
        if self.kind == "service":
            return reg_exists(r"HKLM\SYSTEM\CurrentControlSet\Services" + "\\" + self.where)
        path = host_path(self.where)
        return os.path.isfile(path) if self.kind == "file" else os.path.isdir(path)

    def remove(self):
        view = "/reg:64" if self.view64 else "/reg:32"
        if self.kind == "key":
            wine("reg", "delete", self.where, "/f", view)
        elif self.kind == "value":
            wine("reg", "delete", self.where[0], *value_option(self.where[1]), "/f", view)
        elif self.kind == "service":
            wine("sc", "delete", self.where)  # through the service manager, as it was created
        elif self.kind == "file":
            os.remove(host_path(self.where))
        else:
            shutil.rmtree(host_path(self.where))

    def __str__(self):
        where = self.where
        if self.kind == "value":
            where = self.where[0] + " | " + (self.where[1] or "(default)")
        return "%s %s%s" % (self.kind, where, " (64-bit view)" if self.view64 else "")


def tessellate_items(appdata):
    classes = r"HKLM\Software\Classes"
    document = classes + r"\TessellateStudio.Document"
    clsid = classes + r"\CLSID" + "\\" + THUMBNAILER_CLSID
    typelib = classes + r"\TypeLib" + "\\" + THUMBNAILER_TYPELIB
    firewall = "HKLM\\" + FIREWALL
    run = "HKLM\\" + CURRENT_VERSION + r"\Run"
    items = [
        Item("file", TESSELLATE_EXE, False),
        Item("file", TESSELLATE + r"\tessellate-thumbnailer.dll", False),
        Item("file", TESSELLATE + r"\uninst.exe", False),
        Item("dir", TESSELLATE, False),
        Item("key", "HKLM\\" + CURRENT_VERSION + r"\Uninstall\Tessellate Studio", False),
        Item("key", "HKLM\\" + CURRENT_VERSION + r"\App Paths\tessellate.exe", False),
        Item("key", classes + r"\.tessel", False),
        Item("value", (firewall + r"\FirewallRules", "TessellateStudio-In-TCP"), False),
        Item("dir", COMMON_APPDATA + "\\" + VENDOR + r"\Tessellate Studio", False),
        Item("dir", COMMON_PROGRAMS + r"\Tessellate Studio", False),
        # What the uninstaller leaves on purpose.
        Item("key", r"HKLM\Software" + "\\" + VENDOR + r"\Tessellate Studio", True),
        Item("dir", appdata + "\\" + VENDOR + r"\Tessellate Studio", True),
        Item("key", document, True),
        Item("value", (document + r"\CurVer", ""), True),
        Item("key", document + r".1\shell\open\command", True),
        Item("key", document + ".1", True),
        Item("key", classes + r"\.tstheme", True),
        Item("key", classes + r"\TessellateStudio.Theme", True),
        Item("value", (firewall + r"\StandardProfile\AuthorizedApplications\List",
                       TESSELLATE_EXE), True),
        Item("value", (run, "Tessellate Studio"), True),
        Item("file", COMMON_DESKTOP + r"\Tessellate Studio.lnk", True),
        Item("service", "TessellateRender", True),
        # The thumbnailer's registrations: its DLL is deleted, never unregistered.
        Item("value", (clsid + r"\InprocServer32", ""), True),
        Item("key", clsid, True),
        Item("key", classes + r"\TessellateStudio.Thumbnailer", True),
        Item("key", classes + r"\TessellateStudio.Thumbnailer.1", True),
        Item("key", typelib, True),
        Item("key", typelib, True, view64=True),
    ]
    for interface in THUMBNAILER_INTERFACES:
        # RegisterTypeLib in a 32-bit process writes the interfaces into both views.
        items.append(Item("key", classes + r"\Interface" + "\\" + interface, True))
        items.append(Item("key", classes + r"\Interface" + "\\" + interface, True, view64=True))
    return items


def helper_items(appdata):
    return [
        Item("file", HELPER + r"\prismfold-helper.exe", False),
        Item("dir", HELPER, False),
        Item("key", "HKLM\\" + CURRENT_VERSION + r"\Uninstall\Prismfold Helper", False),
        Item("key", r"HKLM\Software" + "\\" + VENDOR + r"\Prismfold Helper", False),
        Item("dir", appdata + "\\" + VENDOR + r"\Prismfold Helper", False),
        Item("dir", COMMON_APPDATA + "\\" + VENDOR + r"\Prismfold Helper", False),
    ]


def quillmark_items(appdata):
    vendor_key = r"Software" + "\\" + QUILLMARK_VENDOR + r"\Quillmark Draft"
    return [
        Item("file", QUILLMARK + r"\quillmark.exe", False),
        Item("file", QUILLMARK + r"\readme.txt", False),
        Item("file", QUILLMARK + r"\Templates\letter.qmt", False),
        Item("dir", QUILLMARK + r"\Templates", False),
        Item("dir", QUILLMARK + r"\Plugins", False),
        Item("key", "HKLM\\" + CURRENT_VERSION + r"\Uninstall" + "\\" + QUILLMARK_CODE, False),
        Item("key", "HKLM\\" + vendor_key, False),
        Item("key", r"HKLM\Software\Classes\Installer\Products" + "\\" + QUILLMARK_PACKED, False),
        Item("key", r"HKLM\Software\Classes\Installer\Features" + "\\" + QUILLMARK_PACKED, False),
        Item("key", "HKLM\\" + INSTALLER_USERDATA + r"\Products" + "\\" + QUILLMARK_PACKED,
             False, view64=True),
        # Left: the Permanent component, and what the program wrote on its first run.
        Item("file", QUILLMARK + r"\Dictionaries\quill-en.dic", True),
        Item("dir", QUILLMARK + r"\Dictionaries", True),
        Item("key", "HKLM\\" + INSTALLER_USERDATA + r"\Components" + "\\" +
             QUILLMARK_DICTIONARY_PACKED, True, view64=True),
        Item("file", QUILLMARK + r"\quillmark.log", True),
        Item("dir", QUILLMARK, True),
        Item("key", "HKCU\\" + vendor_key, True),
        Item("dir", appdata + "\\" + QUILLMARK_VENDOR + r"\Quillmark Draft", True),
    ]


def containers(appdata):
    """Keys and folders the installers make around their items; removed at the end when they
    were not there before. Outer ones first."""
    return [
        Item("key", r"HKLM\Software" + "\\" + VENDOR, False),
        Item("key", r"HKCU\Software" + "\\" + QUILLMARK_VENDOR, False),
        Item("key", r"HKLM\Software" + "\\" + QUILLMARK_VENDOR, False),
        Item("dir", r"C:\Program Files (x86)" + "\\" + VENDOR, False),
        Item("dir", appdata + "\\" + VENDOR, False),
        Item("dir", COMMON_APPDATA + "\\" + VENDOR, False),
        Item("dir", appdata + "\\" + QUILLMARK_VENDOR, False),
        Item("key", r"HKLM\SYSTEM\CurrentControlSet\Services\SharedAccess", False),
        Item("key", "HKLM\\" + FIREWALL, False),
        Item("key", "HKLM\\" + FIREWALL + r"\FirewallRules", False),
        Item("key", "HKLM\\" + FIREWALL + r"\StandardProfile", False),
        Item("key", "HKLM\\" + CURRENT_VERSION + r"\Run", False),
    ]


# ---- what the scans are to report ------------------------------------------------------------

class Expected:
    """A scan's expected registry items: key items by (root, key), value items by (root, key,
    value name); values of the keys in `any_values` may be reported beyond those listed (values
    that Wine writes on its own, such as a service's). Files by path (folders end with "\\")."""

    def __init__(self):
        self.keys, self.values, self.any_values, self.files = set(), set(), set(), set()

    def key(self, root, path, *values, any_values=False):
        self.keys.add(normal(root, path))
        for value in values:
            self.values.add(normal(root, path, value))
        if any_values:
            self.any_values.add(normal(root, path))

    def value(self, root, path, name):
        self.values.add(normal(root, path, name))

    def tree(self, root, base, tree):
        """A key with its subkeys: tree is {"values": [...], "subkey": tree, ...}; "any": True
        tolerates further values of that key."""
        self.key(root, base, *tree.get("values", []), any_values=tree.get("any", False))
        for name, subtree in tree.items():
            if name not in ("values", "any"):
                self.tree(root, base + "\\" + name, subtree)

    def file(self, path):
        self.files.add(path.lower())


def normal(root, key, value=None):
    key = key.strip("\\").lower()
    return (root, key) if value is None else (root, key, value.lower())


def classes_pair(expected, path, tree, twin=True):
    """A class key under HKLM\\SOFTWARE\\Classes. The same key seen under HKEY_CLASSES_ROOT (its
    twin) is offered once, at its real place: `twin` says only whether the scan reaches it twice."""
    expected.tree(HKLM, "SOFTWARE\\Classes\\" + path, tree)


def tessellate_expected(appdata, installed=False):
    """What the scan of Tessellate Studio's record finds once its uninstaller ran, or (installed)
    before: then also its uninstall entry, App Paths, the firewall rule and every file."""
    e = Expected()
    default = {"values": [""]}
    # The class of a server in the install folder, and what the class names: its type library,
    # its ProgID, and the interfaces of the library.
    classes_pair(e, "CLSID\\" + THUMBNAILER_CLSID, {
        "values": [""], "InprocServer32": {"values": ["", "ThreadingModel"]},
        "ProgID": default, "VersionIndependentProgID": default, "TypeLib": default})
    classes_pair(e, "TypeLib\\" + THUMBNAILER_TYPELIB, {"1.0": {
        "values": [""], "0": {"win32": default}, "FLAGS": default, "HELPDIR": default}})
    classes_pair(e, "TessellateStudio.Thumbnailer.1", {"values": [""], "CLSID": default})
    for interface in THUMBNAILER_INTERFACES:
        classes_pair(e, "Interface\\" + interface, {
            "values": [""], "ProxyStubClsid": default, "ProxyStubClsid32": default,
            "TypeLib": {"values": ["", "Version"]}})
    # Classes: the version-independent ProgID through its CurVer; the classes whose open verb
    # runs the program (without their twins) and the file type naming one of them (with it).
    classes_pair(e, "TessellateStudio.Thumbnailer",
                 {"values": [""], "CLSID": default, "CurVer": default})
    verb = {"values": [""], "shell": {"open": {"command": default}}}
    classes_pair(e, "TessellateStudio.Document.1", dict(verb, DefaultIcon=default), twin=False)
    classes_pair(e, "TessellateStudio.Theme", verb, twin=False)
    classes_pair(e, ".tstheme", default)
    # Services, firewall, start-up and vendor values that name the install folder.
    e.key(HKLM, r"SYSTEM\CurrentControlSet\services\TessellateRender", "ImagePath",
          "DisplayName", "Description", any_values=True)
    e.value(HKLM, FIREWALL + r"\StandardProfile\AuthorizedApplications\List", TESSELLATE_EXE)
    e.value(HKLM, CURRENT_VERSION + r"\Run", "Tessellate Studio")
    # The vendor's key named like the program, whole (the vendor has another program here).
    e.key(HKLM, "SOFTWARE\\" + VENDOR + r"\Tessellate Studio", "InstallPath", "Language",
          "Version")
    # Files: the install folder (gone, still listed), the program's folder in the user's
    # application data below the publisher's, the desktop shortcut to the program.
    e.file(TESSELLATE.lower() + "\\")
    e.file(appdata + "\\" + VENDOR + r"\Tessellate Studio" + "\\")
    e.file(appdata + "\\" + VENDOR + r"\Tessellate Studio\settings.ini")
    e.file(COMMON_DESKTOP + r"\Tessellate Studio.lnk")
    if installed:
        e.key(HKLM, CURRENT_VERSION + r"\Uninstall\Tessellate Studio", any_values=True)
        e.key(HKLM, CURRENT_VERSION + r"\App Paths\tessellate.exe", "", "Path")
        e.value(HKLM, FIREWALL + r"\FirewallRules", "TessellateStudio-In-TCP")
        for name in ("tessellate.exe", "tessellate-thumbnailer.dll", "uninst.exe"):
            e.file(TESSELLATE + "\\" + name)
        e.file(COMMON_APPDATA + "\\" + VENDOR + r"\Tessellate Studio" + "\\")
        e.file(COMMON_APPDATA + "\\" + VENDOR + r"\Tessellate Studio\cache" + "\\")
        e.file(COMMON_APPDATA + "\\" + VENDOR + r"\Tessellate Studio\cache\index.dat")
        # The start-menu folder has no publisher's folder above it: found by its name.
        e.file(COMMON_PROGRAMS + r"\Tessellate Studio" + "\\")
        e.file(COMMON_PROGRAMS + r"\Tessellate Studio\Tessellate Studio.lnk")
        e.file(COMMON_PROGRAMS + r"\Tessellate Studio\Uninstall.lnk")
    return e


# Left by Tessellate Studio's uninstaller, and not found by the scan:
#   TessellateStudio.Document (its CurVer names TessellateStudio.Document.1, which the classes
#     pass finds through its verb only after every class was looked at);
#   the 64-bit view's TypeLib and Interface keys of the thumbnailer (Wine's RegisterTypeLib
#     writes both views; a 32-bit program's record is scanned in the 32-bit view).


def quillmark_expected_after(appdata):
    """What the scan of Quillmark Draft's saved record finds once msiexec removed it: the
    installer's own registrations are gone with the uninstall key the installer search starts
    from; the first run's settings and files and the Permanent component's file stay."""
    e = Expected()
    quillmark_vendor_expected(e, appdata, installed=False)
    folder = QUILLMARK.lower() + "\\"
    for path in ("", "quillmark.log", "Dictionaries\\", r"Dictionaries\quill-en.dic"):
        e.file(folder + path)
    return e


def quillmark_vendor_expected(e, appdata, installed):
    """Quillmark Draft is its vendor's only program: the vendor's keys (the user's and, while
    installed, the machine's) and its folder in the application data are the program's whole."""
    vendor = "Software\\" + QUILLMARK_VENDOR
    e.key(HKCU, vendor)
    e.key(HKCU, vendor + r"\Quillmark Draft", "LastTemplate", "Launches", "Theme")
    if installed:
        e.key(HKLM, vendor)
        e.key(HKLM, vendor + r"\Quillmark Draft", "InstallDir", "Version")
    e.file(appdata + "\\" + QUILLMARK_VENDOR + "\\")
    e.file(appdata + "\\" + QUILLMARK_VENDOR + r"\Quillmark Draft" + "\\")
    e.file(appdata + "\\" + QUILLMARK_VENDOR + r"\Quillmark Draft\recent.lst")


def quillmark_expected_installed(appdata):
    """What the scan of Quillmark Draft finds while it is installed: its uninstall entry, the
    installer's machine data (its upgrade code, its product and every component under UserData),
    its product, feature and upgrade code registrations (machine and classes root), its vendor
    values, and every file.

    The installer's machine data is in the 64-bit view only (Wine's msiexec keeps it there, as
    Windows does); the scan reads it there for this 32-bit product. Wine writes no
    Installer\\Folders."""
    e = Expected()
    e.key(HKLM, CURRENT_VERSION + r"\Uninstall" + "\\" + QUILLMARK_CODE, any_values=True)
    e.tree(HKLM, CURRENT_VERSION + r"\Installer\UpgradeCodes" + "\\" + QUILLMARK_UPGRADE_PACKED,
           {"values": [QUILLMARK_PACKED]})
    e.tree(HKLM, INSTALLER_USERDATA + r"\Products" + "\\" + QUILLMARK_PACKED,
           {"Features": {"values": ["Editor", "Spelling"]},
            "InstallProperties": {"values": ["DisplayName", "LocalPackage"], "any": True}})
    # Each component whole: the Permanent one also holds the system's own client value.
    for guid in QUILLMARK_COMPONENTS:
        e.key(HKLM, INSTALLER_USERDATA + r"\Components" + "\\" + packed_code(guid),
              QUILLMARK_PACKED, any_values=True)
    classes_pair(e, r"Installer\Features" + "\\" + QUILLMARK_PACKED,
                 {"values": ["Editor", "Spelling"]})
    # The product's values and its source list are the installer's to choose: the ones that
    # say which product this is are required, others tolerated.
    product = {"values": ["ProductName", "PackageCode", "Version", "Language"], "any": True,
               "SourceList": {"values": ["PackageName"], "any": True,
                              "Media": {"any": True}, "Net": {"any": True}}}
    classes_pair(e, r"Installer\Products" + "\\" + QUILLMARK_PACKED, product)
    classes_pair(e, r"Installer\UpgradeCodes" + "\\" + QUILLMARK_UPGRADE_PACKED,
                 {"values": [QUILLMARK_PACKED]})
    quillmark_vendor_expected(e, appdata, installed=True)
    folder = QUILLMARK.lower() + "\\"
    for path in ("", "quillmark.exe", "readme.txt", "quillmark.log", "Templates\\",
                 r"Templates\letter.qmt", "Plugins\\", "Dictionaries\\",
                 r"Dictionaries\quill-en.dic"):
        e.file(folder + path)
    return e


def listing(title, items):
    """A failure message's block: a title and one line per item."""
    if not items:
        return ""
    return "\n  %s:\n    %s" % (title, "\n    ".join(" | ".join(i) if isinstance(i, tuple)
                                                  else i for i in items))


def scan_json(*arguments):
    result = cli("scan", *arguments, "--json")
    if result.returncode != 0:
        raise AssertionError("tavik-cli scan %s --json exited %d: %s" % (
            " ".join(arguments), result.returncode, result.stderr.decode(errors="replace")))
    return json.loads(result.stdout.decode("utf-8"))


def registry_item(item):
    """A reported registry item in the form of Expected: key items are those with empty value
    name and data."""
    if item["value"] == "" and item["data"] == "":
        return normal(item["root"], item["key"])
    return normal(item["root"], item["key"], item["value"])


def file_item(item):
    path = item["path"]
    if item["kind"] == "folder" and not path.endswith("\\"):
        path += "\\"
    return path.lower()


def machine_path(root, key):
    """Where a reported key lives in the export of its view: classes-root keys are the machine
    classes (Wine's classes root holds no per-user classes)."""
    if root == HKCR:
        return HKLM, "software\\classes\\" + key
    return root, key


# ---- installing and removing the programs ---------------------------------------------------

def prepare(cls, scratch_prefix):
    """Lists the items of the programs into cls (by the user's APPDATA folder), fails when the
    prefix holds any of them already, notes which containers are there before, makes a scratch
    folder and has restore_prefix run when the class is done."""
    cls.appdata = wine("cmd", "/c", "echo", "%APPDATA%").stdout.decode().strip()
    cls.tessellate = tessellate_items(cls.appdata)
    cls.helper = helper_items(cls.appdata)
    cls.quillmark = quillmark_items(cls.appdata)
    cls.around = containers(cls.appdata)
    present = [str(i) for i in cls.tessellate + cls.helper + cls.quillmark if i.exists()]
    if present:
        raise RuntimeError("the prefix is not clean: " + ", ".join(present))
    cls.existed_before = {str(i): i.exists() for i in cls.around}
    cls.pending_before = wine_tools.pending_operations()
    cls.scratch = tempfile.mkdtemp(prefix=scratch_prefix)
    cls.addClassCleanup(restore_prefix, cls)


def install_programs():
    """Tessellate Studio and Prismfold Helper by their NSIS installers, Quillmark Draft by msiexec,
    and Quillmark Draft's first run (the settings, the log and the recent list it writes)."""
    for setup in ("tessellate-studio-setup.exe", "prismfold-helper-setup.exe"):
        result = wine(os.path.join(ARGS.fixtures, setup), "/S")
        if result.returncode != 0:
            raise RuntimeError("%s /S exited %d" % (setup, result.returncode))
    msi = windows_path(os.path.join(ARGS.fixtures, "quillmark-draft.msi"))
    result = wine("msiexec", "/i", msi, "/qn")
    if result.returncode != 0:
        raise RuntimeError("msiexec /i quillmark-draft.msi /qn exited %d" % result.returncode)
    result = wine(QUILLMARK + r"\quillmark.exe")
    if result.returncode != 0:
        raise RuntimeError("quillmark.exe exited %d" % result.returncode)


def save_records(cls, names):
    """`tavik-cli list --json --all` saved into the scratch folder as cls.saved; cls.index holds
    the record index of each of the names (one record each), cls.record every record by name."""
    listed = cli("list", "--json", "--all")
    if listed.returncode != 0:
        raise RuntimeError("tavik-cli list --json --all exited %d" % listed.returncode)
    cls.saved = os.path.join(cls.scratch, "saved.json")
    with open(cls.saved, "wb") as f:
        f.write(listed.stdout)
    records = json.loads(listed.stdout.decode("utf-8"))
    cls.index = {}
    for name in names:
        matches = [r["Index"] for r in records if r["DisplayName"] == name]
        if len(matches) != 1:
            raise RuntimeError("records named %s: %s" % (name, matches))
        cls.index[name] = matches[0]
    cls.record = {r["DisplayName"]: r for r in records}


def run_own_uninstallers(cls):
    """Tessellate Studio's and Quillmark Draft's own uninstallers, as their uninstall commands
    name them; the helper stays. Returns the NSIS uninstaller's exit code, whether its removals
    ended, and msiexec's exit code."""
    program, arguments = wine_tools.split_command(
        cls.record["Tessellate Studio"]["UninstallString"])
    tessellate = wine(program, *arguments, "/S").returncode
    gone = wait_for(lambda: not any(i.exists() for i in cls.tessellate if not i.left))
    time.sleep(1)  # the uninstaller's copy ends after the last removal watched
    program, arguments = wine_tools.split_command(
        cls.record["Quillmark Draft"]["UninstallString"])
    return tessellate, gone, wine(program, *arguments, "/qn").returncode


def restore_prefix(cls):
    """The helper's own uninstaller, then what the others left, by hand; fails when the prefix is
    not as it was found."""
    problems = []
    if any(i.exists() for i in cls.helper):
        result = wine(HELPER + r"\uninst.exe", "/S")
        if result.returncode != 0 or not wait_for(
                lambda: not any(i.exists() for i in cls.helper)):
            problems.append("Prismfold Helper's uninstaller did not remove it")
        time.sleep(1)
    if reg_exists("HKLM\\" + CURRENT_VERSION + r"\Uninstall" + "\\" + QUILLMARK_CODE):
        wine("msiexec", "/x", QUILLMARK_CODE, "/qn")
    for item in reversed(cls.tessellate + cls.helper + cls.quillmark):
        if item.exists():
            item.remove()
    for item in cls.around:
        if not cls.existed_before[str(item)] and item.exists():
            item.remove()
    wine_tools.carry_out_pending_operations(cls.pending_before)
    shutil.rmtree(cls.scratch, ignore_errors=True)
    dirty = [str(i) for i in cls.tessellate + cls.helper + cls.quillmark + cls.around
             if i.exists() and not cls.existed_before.get(str(i))]
    if dirty:
        problems.append("not cleaned up: " + ", ".join(dirty))
    if problems:
        raise AssertionError("; ".join(problems))


# ---- the test --------------------------------------------------------------------------------

class LeftoverScanTest(unittest.TestCase):
    """Installs, saves the list, scans the installed MSI product, uninstalls, and scans the saved
    records once; the tests read what setUpClass gathered."""

    @classmethod
    def setUpClass(cls):
        prepare(cls, "leftover-scan-")

        # What the prefix holds before the installs.
        cls.keys_before = {}
        for root in (HKLM, HKCU):
            for key, values in reg_export(root, os.path.join(cls.scratch, "before.reg")).items():
                cls.keys_before[key] = values
        cls.files_before = file_listing([r"C:\Program Files (x86)", r"C:\Program Files",
                                         COMMON_APPDATA, r"C:\users"])

        install_programs()
        cls.planted = {str(i): i.exists() for i in cls.tessellate + cls.helper + cls.quillmark}
        save_records(cls, ("Tessellate Studio", "Quillmark Draft", "Prismfold Helper"))

        cls.installed_scans = {
            name: scan_json("--index", str(cls.index[name]))
            for name in ("Tessellate Studio", "Quillmark Draft")}

        (cls.tessellate_uninstall, cls.tessellate_gone,
         cls.quillmark_uninstall) = run_own_uninstallers(cls)
        cls.left = {str(i): i.exists() for i in cls.tessellate + cls.helper + cls.quillmark}

        saved = windows_path(cls.saved)
        cls.scans = {
            name: scan_json("--record", saved, "--index", str(cls.index[name]))
            for name in ("Tessellate Studio", "Quillmark Draft")}
        cls.helper_after_scans = {str(i): i.exists() for i in cls.helper}

    # -- the fixtures

    def test_installers_plant_every_item(self):
        missing = [item for item, present in self.planted.items() if not present]
        self.assertEqual(missing, [], "not planted")

    def test_uninstallers_leave_what_they_leave_and_spare_the_helper(self):
        self.assertEqual(self.tessellate_uninstall, 0, "Tessellate Studio's uninstaller")
        self.assertTrue(self.tessellate_gone, "Tessellate Studio's uninstaller did not finish")
        self.assertEqual(self.quillmark_uninstall, 0, "msiexec /x of Quillmark Draft")
        wrong = ["%s: %s" % (i, "left" if self.left[str(i)] else "removed")
                 for i in self.tessellate + self.quillmark if self.left[str(i)] != i.left]
        self.assertEqual(wrong, [], "left or removed against the fixtures' design")
        removed = [str(i) for i in self.helper
                   if not self.left[str(i)] or not self.helper_after_scans[str(i)]]
        self.assertEqual(removed, [], "Prismfold Helper's items removed")

    # -- the scans

    def assert_scan(self, name, scan, expected):
        reported = [registry_item(i) for i in scan["registry"]]
        missing = sorted((expected.keys | expected.values) - set(reported))
        unexpected = sorted(i for i in reported
                            if i not in expected.keys and i not in expected.values and
                            not (len(i) == 3 and i[:2] in expected.any_values))
        duplicated = sorted({i for i in reported if reported.count(i) > 1})
        files = [file_item(i) for i in scan["files"]]
        problems = listing("registry items not reported", missing) + listing(
            "registry items reported beyond the expected", unexpected) + listing(
            "registry items reported twice", duplicated) + listing(
            "files not reported", sorted(expected.files - set(files))) + listing(
            "files reported beyond the expected", sorted(set(files) - expected.files)) + listing(
            "files reported twice", sorted({f for f in files if files.count(f) > 1}))
        if problems:
            self.fail("%s scan:%s" % (name, problems))

    def test_scan_after_uninstall_finds_what_tessellate_studio_left(self):
        self.assert_scan("Tessellate Studio", self.scans["Tessellate Studio"],
                         tessellate_expected(self.appdata))

    def test_scan_after_uninstall_finds_what_quillmark_draft_left(self):
        self.assert_scan("Quillmark Draft", self.scans["Quillmark Draft"],
                         quillmark_expected_after(self.appdata))

    def test_scan_of_installed_nsis_program_finds_every_registration(self):
        self.assert_scan("Tessellate Studio (installed)",
                         self.installed_scans["Tessellate Studio"],
                         tessellate_expected(self.appdata, installed=True))

    def test_scan_of_installed_msi_product_finds_the_installer_data(self):
        self.assert_scan("Quillmark Draft (installed)", self.installed_scans["Quillmark Draft"],
                         quillmark_expected_installed(self.appdata))

    def test_scans_report_nothing_of_the_prefix_or_of_the_helper(self):
        helper_keys = [normal(HKLM, "SOFTWARE\\" + VENDOR + r"\Prismfold Helper"),
                       normal(HKLM, CURRENT_VERSION + r"\Uninstall\Prismfold Helper")]
        helper_folders = [p.lower() + "\\" for p in (
            HELPER, self.appdata + "\\" + VENDOR + r"\Prismfold Helper",
            COMMON_APPDATA + "\\" + VENDOR + r"\Prismfold Helper")]
        scans = list(self.scans.items()) + [
            (name + " (installed)", scan) for name, scan in self.installed_scans.items()]
        for name, scan in scans:
            with self.subTest(name):
                for item in scan["registry"]:
                    root, key = machine_path(item["root"], item["key"].strip("\\").lower())
                    full = root.lower() + "\\" + key
                    if item["value"] == "" and item["data"] == "":
                        self.assertNotIn(full, self.keys_before, "key there before the installs")
                    else:
                        self.assertNotIn(item["value"].lower(), self.keys_before.get(full, ()),
                                         "value there before the installs: " + item["text"])
                    for helper_root, helper_key in helper_keys:
                        self.assertFalse(
                            item["root"] == helper_root and
                            (key + "\\").startswith(helper_key + "\\"),
                            "Prismfold Helper's: " + item["text"])
                for item in scan["files"]:
                    path = file_item(item)
                    self.assertNotIn(path.rstrip("\\"), self.files_before,
                                     "there before the installs")
                    for folder in helper_folders:
                        self.assertFalse(path.startswith(folder), "Prismfold Helper's: " + path)


def main():
    global ARGS
    ARGS, rest = wine_prefix.command_line("--cli", "--fixtures")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
