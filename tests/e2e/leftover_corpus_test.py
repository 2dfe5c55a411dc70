#!/usr/bin/env python3
"""End to end: the labelled leftover corpus (leftover_corpus.py) scanned and deleted by tavik-cli.
For each case the scan offers every one of the program's own leftovers, nothing that belongs to
another program, the user or the system, no item twice (a classes key once below
HKEY_CLASSES_ROOT and once below HKEY_LOCAL_MACHINE\\Software\\Classes is one key) and every path
as the disk spells it; after `tavik-cli delete --items all` of every scan each foreign item is
still there.

  leftover_corpus_test.py --cli tavik-cli.exe --fixtures DIR --prefix WINEPREFIX --home HOME [-v]

The set-up installs the corpus' programs with their real installers, plants the other cases, runs
the own uninstallers and makes every scan once; the prefix is put back as it was at the end.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import leftover_corpus as corpus  # noqa: E402
import wine_prefix  # noqa: E402

ARGS = None


class LeftoverCorpusTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.corpus = corpus.Corpus(ARGS.cli, ARGS.fixtures)
        cls.addClassCleanup(cls.corpus.restore)
        cls.corpus.set_up()
        cls.corpus.scan_all()
        cls.scores = dict(zip((c.name for c in cls.corpus.cases), cls.corpus.scores()))
        # The figures, for whoever reads the log.
        print("\n" + corpus.figures(cls.corpus.cases, list(cls.scores.values())),
              file=sys.stderr)
        cls.corpus.delete_all()

    def assert_each_case(self, figure, title):
        """That the figure (a list of items) is empty in every case."""
        for case in self.corpus.cases:
            with self.subTest(case.name):
                self.assertEqual(getattr(self.scores[case.name], figure), [],
                                 "%s: %s (%s)" % (case.name, title, case.classes))

    def test_nothing_foreign_is_offered(self):
        self.assert_each_case("unsafe_items", "offered, though not the program's")

    def test_every_own_leftover_is_offered(self):
        self.assert_each_case("missed", "the program's own, not offered")

    def test_no_item_is_offered_twice(self):
        self.assert_each_case("twice_items", "offered twice")

    def test_paths_are_shown_as_the_disk_spells_them(self):
        self.assert_each_case("misspelled_items", "spelled otherwise than on disk")

    def test_labels_score_an_exact_scan_fully_and_each_foreign_offer_as_unsafe(self):
        cases, places = self.corpus.cases, self.corpus.places
        for case in cases:
            with self.subTest(case.name):
                exact = corpus.score(case, corpus.scan_of(case.own), cases, places)
                self.assertEqual((exact.missed, exact.unsafe_items, exact.twice_items),
                                 ([], [], []))
                wrong = corpus.score(case, corpus.scan_of(case.foreign), cases, places)
                self.assertEqual(wrong.unsafe, len(case.foreign))

    def test_deletion_leaves_everything_foreign(self):
        gone = [str(label) for label in self.corpus.must_stay() if not label.exists()]
        self.assertEqual(gone, [], "deleted, though not the scanned programs'")


def main():
    global ARGS
    ARGS, rest = wine_prefix.command_line("--cli", "--fixtures", timeout=300)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
