"""Runs one test of the Windows test program over a folder tree that holds links made by the host
(Wine 8 cannot make them). The tree lies under drive C of the prefix; the test finds it through an
environment variable and is skipped without it, so a skip counts as a failure here. A walk that
follows a looping link never ends: the timeout catches that.

Callers take --tests, --prefix and --home on their command line.
"""
import argparse
import os
import shutil
import subprocess
import sys

from wine_prefix import run_one_test, use


def run_over_links(folder, files, links, variable, test):
    """folder: the tree's name under drive C; files: (relative path, size or bytes) pairs; links:
    (relative path, target) pairs; variable: the environment variable that names the tree;
    test: the gtest name to run. Returns the process exit status."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--tests", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--home", required=True)
    args = parser.parse_args()

    base = os.path.join(args.prefix, "drive_c", folder)
    shutil.rmtree(base, ignore_errors=True)
    for path, size in files:
        os.makedirs(os.path.dirname(os.path.join(base, path)), exist_ok=True)
        with open(os.path.join(base, path), "wb") as f:
            f.write(size if isinstance(size, bytes) else b"x" * size)
    for path, target in links:
        os.symlink(target, os.path.join(base, path))

    use(args.prefix, args.home)
    try:
        status = run_one_test(args.tests, test, {variable: "C:\\" + folder}, timeout=120)
    except subprocess.TimeoutExpired:
        print("FAILED: the walk did not end (a link was followed)", file=sys.stderr)
        status = 1
    # rmtree removes links as links; the folders they point to are removed by their own names.
    shutil.rmtree(base, ignore_errors=True)
    return status
