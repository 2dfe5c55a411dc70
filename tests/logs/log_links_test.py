#!/usr/bin/env python3
"""The log manager over links made by the host in its log folder: a file link and a folder link,
both named like logs, pointing outside the folder, beside a real log. Runs
LogManager.LinksAreNotListed on them, which fails when a link is listed or what it points to is
deleted.

  log_links_test.py --tests tavik_log_window_tests.exe --prefix WINEPREFIX --home HOME
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
from host_links import run_over_links  # noqa: E402

FILES = [("Log/real.log", b"\xff\xfer\x00\r\x00\n\x00"), ("outside/precious.log", 8),
         ("outside/inner.log", 8)]
LINKS = [("Log/linked.log", "../outside/precious.log"), ("Log/folder.log", "../outside")]

if __name__ == "__main__":
    sys.exit(run_over_links("tavik-log-links", FILES, LINKS, "TAVIK_LOG_LINK_FOLDER",
                            "LogManager.LinksAreNotListed"))
