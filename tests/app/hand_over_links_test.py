#!/usr/bin/env python3
"""The context-menu hand-over never reads or deletes through a link (Wine cannot make links, so
the host makes them with its symlink):

  1. links inside the hand-over folder, named as hand-over files: to a user's document, to a
     well-formed hand-over file outside the folder, to a folder;
  2. the hand-over folder itself replaced by a link to a folder that holds a well-formed
     hand-over file.

For each, HandOverLinks.AreNeverTaken runs in the prefix, and the host then checks that every
link and every link target is still there, unchanged. Whatever the test makes it removes; the
hand-over folder is put back as it was.

  hand_over_links_test.py --tests tavik_platform_tests.exe --prefix WINEPREFIX --home HOME
"""
import argparse
import glob
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
from wine_prefix import drive_c, host_path, run_one_test, use  # noqa: E402

ARGS = None
NAMES = ["handover-%032x.txt" % n for n in (0xA1, 0xB2, 0xC3, 0xD4)]
TARGET_PATH = r"C:\tavik-hand-over-links\Lumen\lumen.exe"


def hand_over_folder():
    roaming = [p for p in glob.glob(os.path.join(drive_c(), "users", "*", "AppData", "Roaming"))
               if os.path.basename(os.path.dirname(os.path.dirname(p))) != "Public"]
    if len(roaming) != 1:
        raise RuntimeError("no single user's AppData\\Roaming in the prefix: %r" % roaming)
    return os.path.join(roaming[0], "Tavik", "Tavik Uninstaller", "HandOver")


def hand_over_bytes(path):
    return b"\xff\xfe" + (path + "\r\n").encode("utf-16-le")


def snapshot(paths):
    """What each path is now: the link's target for a link, the bytes for a file."""
    state = {}
    for path in paths:
        if os.path.islink(path):
            state[path] = ("link", os.readlink(path))
        elif os.path.isfile(path):
            with open(path, "rb") as f:
                state[path] = ("file", f.read())
        elif os.path.isdir(path):
            state[path] = ("folder", sorted(os.listdir(path)))
        else:
            state[path] = ("missing",)
    return state


def run_wine_test(names):
    return run_one_test(ARGS.tests, "HandOverLinks.AreNeverTaken",
                        {"TAVIK_HANDOVER_LINKS": ";".join(names)})


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--tests", required=True, help="tavik_platform_tests.exe")
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--home", required=True)
    ARGS = parser.parse_args()
    use(ARGS.prefix, ARGS.home)

    base = host_path(r"C:\tavik-hand-over-links")
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(os.path.join(base, "Lumen"))
    os.makedirs(os.path.join(base, "Documents"))
    os.makedirs(os.path.join(base, "elsewhere"))
    with open(host_path(TARGET_PATH), "wb") as f:
        f.write(b"MZ")
    thesis = os.path.join(base, "Documents", "thesis.docx")
    with open(thesis, "wb") as f:
        f.write(b"chapter one")
    # A well-formed hand-over file outside the folder, naming an existing program.
    outside = os.path.join(base, "elsewhere", NAMES[3])
    with open(outside, "wb") as f:
        f.write(hand_over_bytes(TARGET_PATH))

    folder = hand_over_folder()
    os.makedirs(folder, exist_ok=True)
    if os.listdir(folder):
        print("FAILED: the hand-over folder is not empty: %r" % os.listdir(folder))
        return 1
    problems = []
    try:
        # 1. Links in the folder.
        links = {
            os.path.join(folder, NAMES[0]): thesis,
            os.path.join(folder, NAMES[1]): outside,
            os.path.join(folder, NAMES[2]): os.path.join(base, "Documents"),
        }
        for link, target in links.items():
            os.symlink(target, link)
        watched = list(links) + [thesis, outside, os.path.join(base, "Documents")]
        before = snapshot(watched)
        if run_wine_test(NAMES[:3]) != 0:
            problems.append("the Wine test failed with links in the folder")
        after = snapshot(watched)
        problems += ["changed: %s (%r -> %r)" % (p, before[p], after[p])
                     for p in watched if before[p] != after[p]]
        for link in links:
            os.remove(link)

        # 2. The folder itself a link.
        os.rmdir(folder)
        os.symlink(os.path.join(base, "elsewhere"), folder)
        watched = [folder, outside]
        before = snapshot(watched)
        if run_wine_test(NAMES[3:]) != 0:
            problems.append("the Wine test failed with the folder a link")
        after = snapshot(watched)
        problems += ["changed: %s (%r -> %r)" % (p, before[p], after[p])
                     for p in watched if before[p] != after[p]]
    finally:
        if os.path.islink(folder):
            os.remove(folder)
        os.makedirs(folder, exist_ok=True)
        for name in NAMES:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                os.remove(path)
        shutil.rmtree(base, ignore_errors=True)
    if problems:
        print("FAILED: " + "; ".join(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
