#!/usr/bin/env python3
"""tavik-cli delete and restore against paths that change under them, with links made by the host
(Wine cannot make them) and real processes:

- a folder spelled through a variable and "..", or through ".", is judged as the place it names
  (the user's Public Pictures) and kept: the picture in it stays;
- a folder swapped for a link to a victim folder after the scan and before the deletion: nothing
  of the victim moves;
- restore into a folder that became a link, or below one: a conflict, nothing written there;
- a deletion of 2,000 files killed half-way: every file gone from its place is named in the run
  (manifest and journal), and the restore brings all of them back;
- the race: a host thread swaps a folder below a 2,000-file deletion for a link to a victim folder
  and back, over and over, while the deletion runs; after every round the victim is whole.
  TAVIK_RACE_ROUNDS sets the rounds (5).

  deletion_links_test.py --cli tavik-cli.exe --prefix WINEPREFIX --home HOME [-v ...]

What Wine 8 does here, measured, and how it differs from Windows:
- CreateFileW with FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS opens what a host
  link points to, not the link: the handle shows a plain folder or file and GetFinalPathNameByHandle
  names the target. So a step is checked by its resolved path against its parent's (held_path).
- SetFileInformationByHandle with FileRenameInfo and FileDispositionInfo work, for files and
  folders, and NtCreateFile opens relative to a RootDirectory handle; but every one of them acts on
  the name Wine resolved when the handle was opened. A folder on the way swapped for a host link
  after the open makes a rename through the handle move the file the link leads to (Windows moves
  the opened object, and refuses to rename a folder on the way while it is held). The deletion
  checks the object at the target and puts back what it should not have moved.
- MoveFileExW without MOVEFILE_REPLACE_EXISTING checks the target and then renames: a file that
  appears in between is replaced. CreateHardLinkW never replaces, so the put-back uses it.
- Renaming a folder that holds a host link moves the link as a link.
- Registry links (REG_OPTION_CREATE_LINK, REG_OPTION_OPEN_LINK, REG_LINK) behave as on Windows.
"""
import json
import ntpath
import os
import shutil
import signal
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_support"))
import wine_prefix  # noqa: E402
from wine_prefix import host_path, texts, wine, wine_env  # noqa: E402

ARGS = None
BASE = r"C:\TavikLinkDeletion"
STORE = r"C:\ProgramData\Tavik\Tavik Uninstaller\Undo"


def cli(*arguments):
    return texts(wine(ARGS.cli, *arguments, timeout=600))


def write(windows_path, text):
    path = host_path(windows_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def read(windows_path):
    with open(host_path(windows_path)) as f:
        return f.read()


def tree(windows_path):
    """{relative path: contents} of every file below the folder (links not followed)."""
    found = {}
    root = host_path(windows_path)
    for folder, _, files in os.walk(root):
        for name in files:
            full = os.path.join(folder, name)
            with open(full) as f:
                found[os.path.relpath(full, root)] = f.read()
    return found


def scan_file(name, files=(), folders=()):
    """A saved scan with the given file and folder paths; returns its Windows path."""
    # The program the items were scanned for: installed in the folder that holds them all, so
    # that they are its own to the safety gate and nothing beside them is (the victims).
    paths = list(files) + list(folders)
    location = ntpath.commonpath(paths) if paths else BASE
    program = {"name": "Tavik Link Deletion Test", "publisher": "-", "root": "HKEY_LOCAL_MACHINE",
               "key": "", "location": location, "view64": False}
    scan = {"program": program, "registry": [],
            "files": [{"path": p, "kind": "file"} for p in files] +
                     [{"path": p, "kind": "folder"} for p in folders]}
    path = BASE + "\\" + name
    write(path, json.dumps(scan))
    return path


def delete(scan):
    code, out, err = cli("delete", "--scan", scan, "--json")
    return code, json.loads(out) if out.strip() else None, err


def manifest_items(run):
    """The run's items as the manifest and then its journal name them, by index."""
    folder = host_path(STORE + "\\" + run)
    with open(os.path.join(folder, "Manifest.json")) as f:
        items = json.load(f)["items"]
    journal = os.path.join(folder, "Manifest.journal")
    if os.path.exists(journal):
        with open(journal) as f:
            for line in f.read().split("\n")[:-1]:
                try:
                    entry = json.loads(line)
                except ValueError:
                    break
                index = entry.pop("index")
                if index == len(items):
                    items.append(entry)
                else:
                    items[index] = entry
    return items


class DeletionLinks(unittest.TestCase):

    def setUp(self):
        shutil.rmtree(host_path(BASE), ignore_errors=True)
        os.makedirs(host_path(BASE))

    def tearDown(self):
        shutil.rmtree(host_path(BASE), ignore_errors=True)

    def test_a_variable_or_dot_spelling_is_judged_as_the_place_it_names(self):
        picture = r"C:\users\Public\Pictures\tavik-keep.jpg"
        write(picture, "the user's picture")
        try:
            scan = scan_file("spelled.json", folders=[r"C:\%HOMEPATH%\..\users\Public\Pictures",
                                                      r"C:\users\Public\.\Pictures"])
            code, result, err = delete(scan)
            self.assertIsNotNone(result, err)
            for item in result["items"]:
                self.assertEqual(item["outcome"], "refused", item)
                # The log and the output name the place itself, not the spelling given.
                self.assertEqual(item["text"].lower(), r"c:\users\public\pictures", item)
            self.assertEqual(read(picture), "the user's picture")
        finally:
            os.remove(host_path(picture))

    def test_a_folder_swapped_for_a_link_after_the_scan_moves_nothing_of_its_target(self):
        app, victim = BASE + r"\App", BASE + r"\Victim"
        for i in range(10):
            write(app + r"\sub\f%d.txt" % i, "own %d" % i)
            write(victim + r"\f%d.txt" % i, "victim %d" % i)
        write(victim + r"\extra.txt", "victim extra")
        write(app + r"\own.txt", "own")
        before = tree(victim)
        scan = scan_file("swapped.json",
                         files=[app + r"\sub\f%d.txt" % i for i in range(10)],
                         folders=[app + r"\sub", app])
        # After the scan, before the deletion: the folder becomes a link to the victim.
        shutil.rmtree(host_path(app + r"\sub"))
        os.symlink("../Victim", host_path(app + r"\sub"))
        code, result, err = delete(scan)
        self.assertIsNotNone(result, err)
        self.assertEqual(tree(victim), before)
        outcomes = [item["outcome"] for item in result["items"]]
        self.assertNotIn("deleted", outcomes[:11], result["items"][:11])

    def test_restore_into_a_folder_that_became_a_link_is_a_conflict(self):
        app, deep = BASE + r"\App", BASE + r"\Deep\Inner"
        write(app + r"\a.txt", "alpha")
        write(deep + r"\b.txt", "bravo")
        for victim in ("VictimA", "VictimB"):
            write(BASE + "\\" + victim + r"\z.txt", "victim")
        scan = scan_file("restore.json", files=[deep + r"\b.txt"], folders=[app])
        code, result, err = delete(scan)
        self.assertEqual((code, result["deleted"]), (0, 2), err)
        run = result["undo"]
        # The folder itself, and a folder above a file, become links to victims.
        os.symlink("VictimA", host_path(app))
        shutil.rmtree(host_path(BASE + r"\Deep"))
        os.symlink("VictimB", host_path(BASE + r"\Deep"))
        code, out, err = cli("restore", "--run", run, "--json")
        self.assertEqual(code, 1, out + err)
        report = json.loads(out)
        self.assertEqual(report["conflicts"], 2, out)
        self.assertEqual(report["restored"], 0, out)
        for victim in ("VictimA", "VictimB"):
            self.assertEqual(tree(BASE + "\\" + victim), {"z.txt": "victim"})
        # Once the links are gone, the same run brings everything back.
        os.remove(host_path(app))
        os.remove(host_path(BASE + r"\Deep"))
        code, out, err = cli("restore", "--run", run, "--json")
        self.assertEqual(code, 0, out + err)
        self.assertEqual(read(app + r"\a.txt"), "alpha")
        self.assertEqual(read(deep + r"\b.txt"), "bravo")

    def test_a_deletion_killed_half_way_names_every_moved_file_and_restores_them_all(self):
        app = BASE + r"\Crash"
        names = ["f%04d.txt" % i for i in range(2000)]
        for name in names:
            write(app + "\\" + name, "content of " + name)
        scan = scan_file("crash.json", files=[app + "\\" + n for n in names])
        runs_before = set(os.listdir(host_path(STORE))) if os.path.isdir(host_path(STORE)) else set()
        process = subprocess.Popen(["wine", ARGS.cli, "delete", "--scan", scan, "--json"],
                                   env=wine_env(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        gone = 0
        deadline = time.time() + 300
        while time.time() < deadline and process.poll() is None:
            gone = sum(1 for n in names if not os.path.exists(host_path(app + "\\" + n)))
            if gone >= 600:
                break
            time.sleep(0.05)
        self.assertIsNone(process.poll(), "the deletion ended before it could be killed")
        os.kill(process.pid, signal.SIGKILL)
        process.wait()
        missing = {n for n in names if not os.path.exists(host_path(app + "\\" + n))}
        print("killed after %d of 2000 files had gone" % len(missing), file=sys.stderr)
        self.assertGreater(len(missing), 0)
        self.assertLess(len(missing), 2000)
        runs = set(os.listdir(host_path(STORE))) - runs_before
        self.assertEqual(len(runs), 1, runs)
        run = runs.pop()
        named = {}
        for item in manifest_items(run):
            named[item["path"].rsplit("\\", 1)[-1]] = item
        for name in missing:
            self.assertIn(name, named, "a moved file the run does not name")
            stored = host_path(STORE + "\\" + run + "\\" + named[name]["stored"])
            self.assertTrue(os.path.exists(stored), name)
        code, out, err = cli("restore", "--run", run, "--json")
        self.assertEqual(code, 0, out[-2000:] + err)
        for name in names:
            self.assertEqual(read(app + "\\" + name), "content of " + name)

    def test_a_folder_swapped_back_and_forth_during_the_deletion_never_reaches_the_victim(self):
        rounds = int(os.environ.get("TAVIK_RACE_ROUNDS", "5"))
        app, victim = BASE + r"\Race\App", BASE + r"\Race\Victim"
        names = ["f%04d.txt" % i for i in range(2000)]
        sub = host_path(app + r"\sub")
        aside = sub + ".real"
        totals = {}
        for round_number in range(1, rounds + 1):
            shutil.rmtree(host_path(BASE + r"\Race"), ignore_errors=True)
            for name in names:
                write(app + r"\sub" + "\\" + name, "own " + name)
                write(victim + "\\" + name, "victim " + name)
            whole = tree(victim)
            scan = scan_file("race.json", files=[app + r"\sub" + "\\" + n for n in names],
                             folders=[app + r"\sub", app])
            stop = threading.Event()
            swaps = [0]

            def swap():
                while not stop.is_set():
                    try:
                        os.rename(sub, aside)
                        os.symlink("../Victim", sub)
                        swaps[0] += 1
                        time.sleep(0.002)
                        os.remove(sub)
                        os.rename(aside, sub)
                    except OSError:
                        pass
                    time.sleep(0.002)

            thread = threading.Thread(target=swap)
            thread.start()
            try:
                code, result, err = delete(scan)
            finally:
                stop.set()
                thread.join()
            if os.path.islink(sub):
                os.remove(sub)
            if os.path.isdir(aside):
                os.rename(aside, sub)
            self.assertIsNotNone(result, err)
            now = tree(victim)
            missing = sorted(set(whole) - set(now))
            extra = sorted(set(now) - set(whole))
            changed = sorted(n for n in set(whole) & set(now) if whole[n] != now[n])
            self.assertEqual((missing, extra, changed), ([], [], []),
                             "round %d: the victim changed (missing, extra, changed)" % round_number)
            for key in ("deleted", "refused", "failed"):
                totals[key] = totals.get(key, 0) + result[key]
            print("race round %d: %d swaps, deleted %d, refused %d, failed %d; victim whole" %
                  (round_number, swaps[0], result["deleted"], result["refused"],
                   result["failed"]), file=sys.stderr)
        print("race: %d rounds of 2,000 files, the victim whole after every one (%s)" %
              (rounds, totals), file=sys.stderr)


if __name__ == "__main__":
    ARGS, rest = wine_prefix.command_line("--cli", timeout=600)
    unittest.main(argv=[sys.argv[0]] + rest)
