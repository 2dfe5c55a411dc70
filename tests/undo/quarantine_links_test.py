#!/usr/bin/env python3
"""The quarantine over links made by the host: a folder link and a file link to a folder and a
file outside, and a folder that holds a link. Runs Quarantine.LinksAreNeverMovedOrFollowed on
them, which fails when a link's target is moved, copied or deleted.

  quarantine_links_test.py --tests tavik_platform_tests.exe --prefix WINEPREFIX --home HOME
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
from host_links import run_over_links  # noqa: E402

FILES = [("outside/precious.txt", 1), ("outside/note.txt", 1), ("holder/own.txt", 1)]
LINKS = [("folder-link", "outside"), ("file-link.txt", "outside/note.txt"),
         ("holder/data", "../outside")]

if __name__ == "__main__":
    sys.exit(run_over_links("tavik-quarantine-links", FILES, LINKS, "TAVIK_QUARANTINE_LINK_FOLDER",
                            "Quarantine.LinksAreNeverMovedOrFollowed"))
