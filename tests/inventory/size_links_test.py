#!/usr/bin/env python3
"""Size measurement over links made by the host (Wine 8 cannot make them): a program folder with a
link to its parent, a link back to itself and a link to a large folder outside it. Runs
FolderSize.LinksAreNotFollowed on them, which fails when a link is followed (and hangs when a loop
is: the timeout catches that).

  size_links_test.py --tests tavik_platform_tests.exe --prefix WINEPREFIX --home HOME
"""
import argparse
import os
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tests", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--home", required=True)
    args = parser.parse_args()

    base = os.path.join(args.prefix, "drive_c", "tavik-size-links")
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(os.path.join(base, "program", "sub"))
    os.makedirs(os.path.join(base, "big"))
    for path, size in (("program/a.bin", 100), ("program/sub/b.bin", 20), ("big/c.bin", 5000)):
        with open(os.path.join(base, path), "wb") as f:
            f.write(b"x" * size)
    os.symlink("..", os.path.join(base, "program", "up"))
    os.symlink("..", os.path.join(base, "program", "sub", "loop"))
    os.symlink("../big", os.path.join(base, "program", "outside"))

    env = dict(os.environ)
    env.update(WINEPREFIX=args.prefix, HOME=args.home, WINEDEBUG="-all",
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=",
               TAVIK_SIZE_LINK_FOLDER="C:\\tavik-size-links")
    try:
        result = subprocess.run(
            ["wine", args.tests, "--gtest_filter=FolderSize.LinksAreNotFollowed"], env=env,
            timeout=120, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            stdin=subprocess.DEVNULL)
        print(result.stdout)
        status = result.returncode
        # A skipped test means that the variable did not reach the program: a failure here.
        if "[  SKIPPED ]" in result.stdout or "[  PASSED  ] 1 test" not in result.stdout:
            status = status or 1
    except subprocess.TimeoutExpired:
        print("FAILED: the walk did not end (a link was followed)", file=sys.stderr)
        status = 1
    shutil.rmtree(base, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
