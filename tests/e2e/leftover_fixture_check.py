#!/usr/bin/env python3
"""Checks the leftover fixtures in a Wine prefix: installs Tessellate Studio and Prismfold Helper
with their real installers, runs Tessellate Studio's own uninstaller, and prints which of the
items its installer planted remain (the leftovers the scanner is to find), and that the helper
of the same vendor is untouched. Then the helper's own uninstaller runs and what Tessellate Studio
left is removed by hand, so that the prefix ends as it was found.

  leftover_fixture_check.py --fixtures DIR --prefix WINEPREFIX --home HOME

Exit code 0 when every planted item was there after the install, exactly the expected leftovers
remain after the uninstall, the helper was spared, and the prefix is clean at the end.
"""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import installers_test as wine_tools  # noqa: E402  (the Wine helpers of the installers test)

ARGS = None
WAIT_TIMEOUT_S = 60

VENDOR = "Prismfold Labs"
TESSELLATE = r"C:\Program Files (x86)\Tessellate Studio"
HELPER = r"C:\Program Files (x86)\Prismfold Labs\Prismfold Helper"
CURRENT_VERSION = r"HKLM\Software\Microsoft\Windows\CurrentVersion"
FIREWALL = r"HKLM\SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy"
COMMON_APPDATA = r"C:\ProgramData"
COMMON_PROGRAMS = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
COMMON_DESKTOP = r"C:\users\Public\Desktop"
THUMBNAILER_CLSID = "{5D2C7A91-3E4B-4F68-9A1D-7B0C2E8F4A63}"
THUMBNAILER_KEY = "HKLM\\Software\\Classes\\CLSID\\" + THUMBNAILER_CLSID


class Item:
    """One thing an installer plants. kind: "key" (a registry key), "value" (a registry value:
    where is (key, name)), "file", "dir" or "service". view64: the registry view (keys and
    values; 32-bit otherwise). left: whether the product's own uninstaller leaves it."""

    def __init__(self, label, kind, where, left, view64=False):
        self.label, self.kind, self.where, self.left, self.view64 = label, kind, where, left, view64

    def exists(self):
        if self.kind == "key":
            return reg_query(self.where, view64=self.view64) is not None
        if self.kind == "value":
            key, name = self.where
            return reg_query(key, name, view64=self.view64) is not None
        if self.kind == "service":
            return reg_query(r"HKLM\SYSTEM\CurrentControlSet\Services" + "\\" + self.where) \
                is not None
        path = wine_tools.host_path(self.where)
        return os.path.isfile(path) if self.kind == "file" else os.path.isdir(path)

    def remove(self):
        view = ["/reg:64" if self.view64 else "/reg:32"]
        if self.kind == "key":
            wine("reg", "delete", self.where, "/f", *view)
        elif self.kind == "value":
            wine("reg", "delete", self.where[0], *value_option(self.where[1]), "/f", *view)
        elif self.kind == "service":
            wine("sc", "delete", self.where)  # through the service manager, as it was created
        elif self.kind == "file":
            os.remove(wine_tools.host_path(self.where))
        else:
            shutil.rmtree(wine_tools.host_path(self.where))

    def describe(self):
        where = self.where
        if self.kind == "value":
            where = self.where[0] + " | " + (self.where[1] or "(default)")
        view = " (64-bit view)" if self.view64 else ""
        if not self.view64 and self.kind in ("key", "value") and redirected(where):
            view = " (32-bit view: Wow6432Node)"
        return "%-7s %s%s" % (self.kind, where, view)


def redirected(key):
    """Whether a key of the 32-bit view lives under a Wow6432Node (the keys used here)."""
    key = key.lower()
    if key.startswith("hklm\\software\\classes\\"):
        return key.startswith("hklm\\software\\classes\\clsid\\")
    return key.startswith("hklm\\software\\")


def wine(*command):
    return wine_tools.wine(*command)


def value_option(name):
    """reg's option naming a value: "" is the key's default value."""
    if name is None:
        return []
    return ["/ve"] if name == "" else ["/v", name]


def reg_query(key, value=None, view64=False):
    """As installers_test.reg_query, but naming the 32-bit view explicitly."""
    command = ["reg", "query", key] + value_option(value)
    command.append("/reg:64" if view64 else "/reg:32")
    result = wine(*command)
    return None if result.returncode != 0 else result.stdout


def tessellate_items(appdata):
    exe = TESSELLATE + r"\tessellate.exe"
    progid = r"HKLM\Software\Classes\TessellateStudio.Document"
    return [
        Item("program file", "file", exe, False),
        Item("thumbnailer", "file", TESSELLATE + r"\tessellate-thumbnailer.dll", False),
        Item("uninstaller", "file", TESSELLATE + r"\uninst.exe", False),
        Item("install folder", "dir", TESSELLATE, False),
        Item("uninstall entry", "key", CURRENT_VERSION + r"\Uninstall\Tessellate Studio", False),
        Item("App Paths", "key", CURRENT_VERSION + r"\App Paths\tessellate.exe", False),
        Item("extension", "key", r"HKLM\Software\Classes\.tessel", False),
        Item("firewall rule", "value",
             (FIREWALL + r"\FirewallRules", "TessellateStudio-In-TCP"), False),
        Item("authorized application", "value",
             (FIREWALL + r"\StandardProfile\AuthorizedApplications\List", exe), False),
        Item("common application data", "dir",
             COMMON_APPDATA + "\\" + VENDOR + r"\Tessellate Studio", False),
        Item("start-menu folder", "dir", COMMON_PROGRAMS + r"\Tessellate Studio", False),
        # What the uninstaller leaves on purpose.
        Item("vendor key", "key", r"HKLM\Software" + "\\" + VENDOR + r"\Tessellate Studio", True),
        Item("user application data", "dir", appdata + "\\" + VENDOR + r"\Tessellate Studio",
             True),
        Item("class", "key", progid, True),
        Item("class current version", "value", (progid + r"\CurVer", ""), True),
        Item("versioned class", "key", progid + ".1", True),
        Item("open command", "key", progid + r".1\shell\open\command", True),
        Item("Run value", "value", (CURRENT_VERSION + r"\Run", "Tessellate Studio"), True),
        Item("desktop shortcut", "file", COMMON_DESKTOP + r"\Tessellate Studio.lnk", True),
        Item("service", "service", "TessellateRender", True),
        # The thumbnailer's COM class: its DLL is deleted, never unregistered.
        Item("COM class", "key", THUMBNAILER_KEY, True),
        Item("COM server", "value", (THUMBNAILER_KEY + r"\InprocServer32", ""), True),
        Item("COM ProgID", "key", r"HKLM\Software\Classes\TessellateStudio.Thumbnailer", True),
        Item("COM versioned ProgID", "key",
             r"HKLM\Software\Classes\TessellateStudio.Thumbnailer.1", True),
    ]


def helper_items(appdata):
    return [
        Item("program file", "file", HELPER + r"\prismfold-helper.exe", False),
        Item("install folder", "dir", HELPER, False),
        Item("uninstall entry", "key", CURRENT_VERSION + r"\Uninstall\Prismfold Helper", False),
        Item("vendor key", "key", r"HKLM\Software" + "\\" + VENDOR + r"\Prismfold Helper", False),
        Item("user application data", "dir", appdata + "\\" + VENDOR + r"\Prismfold Helper",
             False),
        Item("common application data", "dir",
             COMMON_APPDATA + "\\" + VENDOR + r"\Prismfold Helper", False),
    ]


def containers(appdata):
    """Keys and folders the installers make around their items; removed at the end when they
    were not there before. Outer ones first."""
    return [
        Item("vendor key", "key", r"HKLM\Software" + "\\" + VENDOR, False),
        Item("vendor folder", "dir", r"C:\Program Files (x86)" + "\\" + VENDOR, False),
        Item("vendor folder", "dir", appdata + "\\" + VENDOR, False),
        Item("vendor folder", "dir", COMMON_APPDATA + "\\" + VENDOR, False),
        Item("shared access", "key", r"HKLM\SYSTEM\CurrentControlSet\Services\SharedAccess",
             False),
        Item("firewall policy", "key", FIREWALL, False),
        Item("firewall rules", "key", FIREWALL + r"\FirewallRules", False),
        Item("standard profile", "key", FIREWALL + r"\StandardProfile", False),
        Item("Run key", "key", CURRENT_VERSION + r"\Run", False),
    ]


def wait_for(condition, timeout=WAIT_TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.25)
    return condition()


def run_uninstaller(folder, items):
    """Runs an NSIS uninstaller silently and waits for its copy in the temporary folder to have
    removed what it removes (its last step, the start-menu or vendor folders, included)."""
    result = wine(wine_tools.host_path(folder + r"\uninst.exe"), "/S")
    gone = wait_for(lambda: not any(i.exists() for i in items if not i.left))
    time.sleep(1)  # the copy's last steps after the removals we watch
    return result.returncode, gone


def report(title, items):
    print(title)
    for item in items:
        print("  %-8s %-26s %s" % ("present" if item.exists() else "gone", item.label,
                                   item.describe()))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--fixtures", "--prefix", "--home"):
        parser.add_argument(option, required=True)
    ARGS = parser.parse_args()
    wine_tools.ARGS = ARGS

    appdata = wine("cmd", "/c", "echo", "%APPDATA%").stdout.decode().strip()
    tessellate, helper = tessellate_items(appdata), helper_items(appdata)
    around = containers(appdata)
    problems = []

    present = [i for i in tessellate + helper if i.exists()]
    if present:
        raise SystemExit("the prefix is not clean: " + ", ".join(i.describe() for i in present))
    existed_before = {i.describe(): i.exists() for i in around}
    pending_before = wine_tools.pending_operations()

    try:
        for setup in ("tessellate-studio-setup.exe", "prismfold-helper-setup.exe"):
            start = time.monotonic()
            result = wine(os.path.join(ARGS.fixtures, setup), "/S")
            print("%s /S: exit %d, %.1f s" % (setup, result.returncode, time.monotonic() - start))
            if result.returncode != 0:
                problems.append(setup + " failed")
        for item in tessellate + helper:
            if not item.exists():
                problems.append("not planted: " + item.describe())

        start = time.monotonic()
        exit_code, gone = run_uninstaller(TESSELLATE, tessellate)
        print("Tessellate Studio's uninstaller /S: exit %d, %.1f s until done"
              % (exit_code, time.monotonic() - start))
        report("After Tessellate Studio's own uninstaller:", tessellate)
        for item in tessellate:
            if item.exists() != item.left:
                problems.append(("left but expected removed: " if item.exists() else
                                 "removed but expected left: ") + item.describe())
        report("Prismfold Helper, which must be untouched:", helper)
        for item in helper:
            if not item.exists():
                problems.append("helper item removed: " + item.describe())
        print("Expected leftovers:")
        for item in tessellate:
            if item.left:
                print("  " + item.describe())
    finally:
        # Back to a clean prefix: the helper's own uninstaller, then the leftovers by hand.
        if any(i.exists() for i in helper):
            exit_code, gone = run_uninstaller(HELPER, helper)
            if exit_code != 0 or not gone:
                problems.append("Prismfold Helper's uninstaller did not remove it")
        for item in reversed(tessellate + helper):
            if item.exists():
                item.remove()
        for item in around:
            if not existed_before[item.describe()] and item.exists():
                item.remove()
        wine_tools.carry_out_pending_operations(pending_before)
        dirty = [i.describe() for i in tessellate + helper + around
                 if i.exists() and not existed_before.get(i.describe())]
        if dirty:
            problems.append("not cleaned up: " + ", ".join(dirty))
        else:
            print("The prefix is clean again.")

    for problem in problems:
        print("PROBLEM: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
