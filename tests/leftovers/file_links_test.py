#!/usr/bin/env python3
"""The leftover file scan over links made by the host (Wine 8 cannot make them): an install
folder holding a link to a folder outside it and a link back to its own parent, and a folder
searched by name that holds links whose target (or whose own name) is what the search looks for.
Runs FileScan.LinksAreListedNotWalked on them, which fails when a link is walked (and hangs when
the loop is: the timeout catches that).

  file_links_test.py --tests tavik_platform_tests.exe --prefix WINEPREFIX --home HOME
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

    base = os.path.join(args.prefix, "drive_c", "tavik-file-links")
    shutil.rmtree(base, ignore_errors=True)
    files = ("program/a.txt", "program/sub/b.txt", "outside/secret.txt",
             "outside/Tavik Link Tool/t.txt", "search/notes.txt", "search/real/Tavik Real 8a/r.txt")
    for path in files:
        os.makedirs(os.path.dirname(os.path.join(base, path)), exist_ok=True)
        with open(os.path.join(base, path), "wb") as f:
            f.write(b"x")
    os.symlink("../outside", os.path.join(base, "program", "out"))
    os.symlink("..", os.path.join(base, "program", "sub", "loop"))
    os.symlink("../outside", os.path.join(base, "search", "tavik link tool"))
    os.symlink("../outside", os.path.join(base, "search", "via"))

    env = dict(os.environ)
    env.update(WINEPREFIX=args.prefix, HOME=args.home, WINEDEBUG="-all",
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=",
               TAVIK_FILE_LINK_FOLDER="C:\\tavik-file-links")
    try:
        result = subprocess.run(
            ["wine", args.tests, "--gtest_filter=FileScan.LinksAreListedNotWalked"], env=env,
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
    # rmtree removes links as links; the folders they point to are removed by their own names.
    shutil.rmtree(base, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
