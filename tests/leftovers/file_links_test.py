#!/usr/bin/env python3
"""The leftover file scan over links made by the host: an install folder holding a link to a
folder outside it and a link back to its own parent, and a folder searched by name that holds
links whose target (or whose own name) is what the search looks for. Runs
FileScan.LinksAreListedNotWalked on them, which fails when a link is walked.

  file_links_test.py --tests tavik_platform_tests.exe --prefix WINEPREFIX --home HOME
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
from host_links import run_over_links  # noqa: E402

FILES = [(path, 1) for path in (
    "program/a.txt", "program/sub/b.txt", "outside/secret.txt", "outside/Tavik Link Tool/t.txt",
    "search/notes.txt", "search/real/Tavik Real 8a/r.txt")]
LINKS = [("program/out", "../outside"), ("program/sub/loop", ".."),
         ("search/tavik link tool", "../outside"), ("search/via", "../outside")]

if __name__ == "__main__":
    sys.exit(run_over_links("tavik-file-links", FILES, LINKS, "TAVIK_FILE_LINK_FOLDER",
                            "FileScan.LinksAreListedNotWalked"))
