#!/usr/bin/env python3
"""Size measurement over links made by the host: a program folder with a link to its parent, a
link back to itself and a link to a large folder outside it. Runs FolderSize.LinksAreNotFollowed
on them, which fails when a link is followed.

  size_links_test.py --tests tavik_platform_tests.exe --prefix WINEPREFIX --home HOME
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
from host_links import run_over_links  # noqa: E402

FILES = [("program/a.bin", 100), ("program/sub/b.bin", 20), ("big/c.bin", 5000)]
LINKS = [("program/up", ".."), ("program/sub/loop", ".."), ("program/outside", "../big")]

if __name__ == "__main__":
    sys.exit(run_over_links("tavik-size-links", FILES, LINKS, "TAVIK_SIZE_LINK_FOLDER",
                            "FolderSize.LinksAreNotFollowed"))
