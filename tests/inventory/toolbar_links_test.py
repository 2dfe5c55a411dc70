#!/usr/bin/env python3
"""The Firefox extensions walk over links made by the host: a profile whose extensions folder
holds a real extension, a link to an extension folder outside the profile and an extension whose
install.rdf is a link to a file outside it, and a second profile whose extensions folder is itself
a link. Runs ToolbarsOfFirefox.LinksAreNotFollowed on them, which fails when a link is followed.

  toolbar_links_test.py --tests tavik_platform_tests.exe --prefix WINEPREFIX --home HOME
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
from host_links import run_over_links  # noqa: E402


def manifest(name):
    return ('<?xml version="1.0"?>\n<RDF:RDF xmlns:em="http://www.mozilla.org/2004/em-rdf#">\n'
            '<em:id>x@tavik.test</em:id><em:name>%s</em:name>\n</RDF:RDF>\n' % name).encode()


FILES = [("profile/extensions/real@tavik.test/install.rdf", manifest("Tavik Real Toolbar")),
         ("profile/extensions/filelink@tavik.test/chrome.manifest", 1),
         ("outside/folder/install.rdf", manifest("Tavik Folder Link Toolbar")),
         ("outside/file.rdf", manifest("Tavik File Link Toolbar")),
         ("linked-profile/prefs.js", 1)]
LINKS = [("profile/extensions/folderlink@tavik.test", "../../outside/folder"),
         ("profile/extensions/filelink@tavik.test/install.rdf", "../../../outside/file.rdf"),
         ("linked-profile/extensions", "../profile/extensions")]

if __name__ == "__main__":
    sys.exit(run_over_links("tavik-toolbar-links", FILES, LINKS, "TAVIK_TOOLBAR_LINK_FOLDER",
                            "ToolbarsOfFirefox.LinksAreNotFollowed"))
