#!/usr/bin/env python3
"""Platform tests that need a step on the host around the Wine test program.

  links   Makes links inside the prefix with the host's symlink (Wine 8 cannot make them), runs
          DeleteFolderTree.LeavesLinkTargetsAlone on them, and checks from the host that every
          link target survived.
  reboot  Makes files inside the prefix, runs RebootOperations.ScheduledForHostRestart (which
          schedules their deletion and move for the next start), restarts the prefix with
          `wineboot -r` and checks from the host that the operations were carried out.

The prefix is left usable: the persistent wineserver that the test command started is started
again when a restart ended it.
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
from wine_prefix import run_one_test, use, wine_env  # noqa: E402


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    return 1


def check_links(args):
    base = os.path.join(args.prefix, "drive_c", "tavik-links-test")
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(os.path.join(base, "target", "inner"))
    os.makedirs(os.path.join(base, "empty-target"))
    for tree in ("dir-tree", "file-tree", "empty-tree"):
        os.makedirs(os.path.join(base, tree))
    with open(os.path.join(base, "target", "keep.txt"), "w") as f:
        f.write("keep")
    with open(os.path.join(base, "target", "inner", "k.txt"), "w") as f:
        f.write("inner")
    with open(os.path.join(base, "dir-tree", "a.txt"), "w") as f:
        f.write("a")
    with open(os.path.join(base, "file-tree", "b.txt"), "w") as f:
        f.write("b")
    links = {
        "dir-tree/dirlink": "../target",
        "file-tree/filelink": "../target/keep.txt",
        "empty-tree/emptylink": os.path.join(base, "empty-target"),  # an absolute one
        "toplink": "target",
    }
    for link, target in links.items():
        os.symlink(target, os.path.join(base, link))

    status = run_one_test(args.tests, "DeleteFolderTree.LeavesLinkTargetsAlone",
                          {"TAVIK_LINK_FOLDER": "C:\\tavik-links-test"})
    problems = []
    if status != 0:
        problems.append("the Wine test failed (exit code %d)" % status)
    expected = {"target/keep.txt": "keep", "target/inner/k.txt": "inner"}
    for path, text in expected.items():
        full = os.path.join(base, path)
        if not os.path.isfile(full) or open(full).read() != text:
            problems.append("link target damaged: " + path)
    if not os.path.isdir(os.path.join(base, "empty-target")):
        problems.append("empty link target removed")
    for link in links:
        if not os.path.islink(os.path.join(base, link)):
            problems.append("link gone or replaced: " + link)
    shutil.rmtree(base, ignore_errors=True)
    return fail("; ".join(problems)) if problems else 0


def check_reboot(args):
    base = os.path.join(args.prefix, "drive_c", "tavik-reboot-test")
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(base)
    for name, text in (("delete-me.txt", "delete"), ("move-me.txt", "new"), ("moved.txt", "old")):
        with open(os.path.join(base, name), "w") as f:
            f.write(text)

    status = run_one_test(args.tests, "RebootOperations.ScheduledForHostRestart",
                          {"TAVIK_REBOOT_FOLDER": "C:\\tavik-reboot-test"})
    problems = []
    if status != 0:
        problems.append("the Wine test failed (exit code %d)" % status)
    else:
        subprocess.run(["wineboot", "-r"], env=wine_env(), timeout=240, check=False)
        if os.path.exists(os.path.join(base, "delete-me.txt")):
            problems.append("delete-me.txt was not deleted at the restart")
        if os.path.exists(os.path.join(base, "move-me.txt")):
            problems.append("move-me.txt was not moved at the restart")
        moved = os.path.join(base, "moved.txt")
        if not os.path.isfile(moved) or open(moved).read() != "new":
            problems.append("moved.txt does not hold the moved file")
    shutil.rmtree(base, ignore_errors=True)
    # The restart may have ended the persistent server that keeps program starts cheap.
    subprocess.run(["wineserver", "-p"], env=wine_env(), timeout=60, check=False)
    return fail("; ".join(problems)) if problems else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("step", choices=["links", "reboot"])
    parser.add_argument("--tests", required=True, help="tavik_platform_tests.exe")
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--home", required=True)
    args = parser.parse_args()
    use(args.prefix, args.home)
    return check_links(args) if args.step == "links" else check_reboot(args)


if __name__ == "__main__":
    sys.exit(main())
