#!/usr/bin/env python3
"""Benchmark of undo-keeping deletion: N files of 4 KB and M registry keys (two values each) in a
prefix, deleted by `tavik-cli delete` (each key exported to the run's backup, each file moved into
its quarantine), then put back by `tavik-cli restore`; beside them, the same fixture deleted bare
(`cmd /c rmdir /s /q` and `reg delete`, one process each). Prints figures only: the times and
the two ratios, deletion into the undo run and its restore each against the bare deletion.

  undo_bench.py --cli tavik-cli.exe --prefix WINEPREFIX --home HOME [--files N] [--keys M]
"""
import argparse
import json
import os
import shutil
import subprocess
import time

ARGS = None


def wine(*command):
    env = dict(os.environ, WINEPREFIX=ARGS.prefix, HOME=ARGS.home, WINEDEBUG="-all",
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=")
    return subprocess.run(["wine", *command], env=env, capture_output=True,
                          stdin=subprocess.DEVNULL)


def drive_c(*parts):
    return os.path.join(os.path.realpath(os.path.join(ARGS.prefix, "dosdevices", "c:")), *parts)


def plant():
    base = drive_c("TavikUndoBench")
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(base)
    for i in range(ARGS.files):
        with open(os.path.join(base, "f%05d.dat" % i), "wb") as f:
            f.write(os.urandom(4096))
    with open(drive_c("tavik-undo-bench.reg"), "w", encoding="utf-16") as f:
        f.write("Windows Registry Editor Version 5.00\r\n\r\n")
        for i in range(ARGS.keys):
            f.write("[HKEY_CURRENT_USER\\Software\\TavikUndoBench\\K%05d]\r\n\"v\"=\"%s\"\r\n"
                    "\"b\"=hex:%s\r\n\r\n" % (i, "x" * 40, ",".join(["ab"] * 64)))
    if ARGS.keys:
        assert wine("reg", "import", r"C:\tavik-undo-bench.reg").returncode == 0


def timed(*command):
    start = time.monotonic()
    result = wine(*command)
    return time.monotonic() - start, result


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--keys", type=int, default=500)
    ARGS = parser.parse_args()

    plant()
    bare_files, _ = timed("cmd", "/c", "rmdir", "/s", "/q", r"C:\TavikUndoBench")
    bare_keys, _ = timed("reg", "delete", r"HKCU\Software\TavikUndoBench", "/f")

    plant()
    scan = {"program": {"name": "Tavik Undo Bench", "publisher": "", "root": "HKEY_CURRENT_USER",
                        "key": "", "location": r"C:\TavikUndoBench", "view64": False},
            "registry": [{"kind": "key", "root": "HKEY_CURRENT_USER",
                          "key": r"Software\TavikUndoBench\K%05d" % i, "value": "", "data": "",
                          "view64": False} for i in range(ARGS.keys)],
            "files": [{"path": r"C:\TavikUndoBench\f%05d.dat" % i, "kind": "file"}
                      for i in range(ARGS.files)]}
    with open(drive_c("tavik-undo-bench.json"), "w", encoding="utf-8") as f:
        json.dump(scan, f)
    delete, result = timed(ARGS.cli, "delete", "--scan", r"C:\tavik-undo-bench.json", "--json")
    report = json.loads(result.stdout.decode("utf-8"))
    restore, restored = timed(ARGS.cli, "restore", "--run", report["undo"])
    summary = restored.stdout.decode("utf-8").strip().splitlines()[-1]

    items = ARGS.files + ARGS.keys
    print("%d files and %d keys (%d items)" % (ARGS.files, ARGS.keys, items))
    print("bare deletion (rmdir + reg delete): %.2f s" % (bare_files + bare_keys))
    print("tavik-cli delete, kept for undo:    %.2f s (%.2f ms an item, %d deleted)"
          % (delete, 1000 * delete / items, report["deleted"]))
    print("tavik-cli restore:                  %.2f s (%s)" % (restore, summary))
    bare = max(bare_files + bare_keys, 1e-3)
    print("ratio delete / bare:  %.2f (goal 1.5)" % (delete / bare))
    print("ratio restore / bare: %.2f (goal 1.5)" % (restore / bare))
    wine("reg", "delete", r"HKCU\Software\TavikUndoBench", "/f")
    shutil.rmtree(drive_c("TavikUndoBench"), ignore_errors=True)
    for name in ("tavik-undo-bench.json", "tavik-undo-bench.reg"):
        if os.path.exists(drive_c(name)):
            os.remove(drive_c(name))


if __name__ == "__main__":
    main()
