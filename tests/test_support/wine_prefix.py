"""Drives programs in a Wine prefix from the host, for the test scripts that run tavik-cli, the
test programs and real installers there: the environment every Wine start needs, runs with their
output captured, paths between the host and the prefix's drives, the registry through reg.exe,
and the program's data folder.

A script names its prefix once, with command_line (or use, when it parses its own command line),
before it calls anything else here; every function then works in that prefix. Runs never read the
caller's standard input, so a test started from a terminal cannot wait on it.
"""
import argparse
import datetime
import glob
import os
import re
import subprocess

# Quiet, no desktop integration, no Mono or Gecko prompts: as tools/common.sh sets them.
DLL_OVERRIDES = "winemenubuilder.exe=d;mscoree=;mshtml="

_prefix = None
_home = None
_timeout = 120


def use(prefix, home, timeout=120):
    """Names the prefix and the home folder every run gets, and how many seconds a run may take
    when its caller says nothing."""
    global _prefix, _home, _timeout
    _prefix, _home, _timeout = prefix, home, timeout


def command_line(*options, timeout=120):
    """Parses the script's own required options and --prefix and --home, names the prefix, and
    returns the parsed options and what is left for unittest."""
    parser = argparse.ArgumentParser()
    for option in options + ("--prefix", "--home"):
        parser.add_argument(option, required=True)
    args, rest = parser.parse_known_args()
    use(args.prefix, args.home, timeout)
    return args, rest


def wine_env(extra=None):
    env = dict(os.environ)
    env.update(WINEPREFIX=_prefix, HOME=_home, WINEDEBUG="-all", WINEDLLOVERRIDES=DLL_OVERRIDES)
    env.update(extra or {})
    return env


def wine(*command, timeout=None):
    """Runs a program in the prefix; its output is captured as bytes."""
    return subprocess.run(["wine", *command], env=wine_env(), capture_output=True,
                          timeout=timeout or _timeout, stdin=subprocess.DEVNULL)


def texts(result):
    """A run's exit code, standard output and standard error, the outputs decoded from UTF-8."""
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def run_one_test(tests, name, extra_env=None, timeout=240):
    """Runs one test of a Windows test program and prints its output. The tests that a host step
    prepares skip themselves without their environment variable, so a skip, or no line that says
    the test passed, counts as a failure. Returns the exit status."""
    result = subprocess.run(["wine", tests, "--gtest_filter=" + name], env=wine_env(extra_env),
                            timeout=timeout, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, text=True)
    print(result.stdout)
    if "[  SKIPPED ]" in result.stdout or "[  PASSED  ] 1 test" not in result.stdout:
        return result.returncode or 1
    return result.returncode


# ---- paths ----------------------------------------------------------------------------------

def drive_c():
    """The host folder of the prefix's drive C."""
    return os.path.realpath(os.path.join(_prefix, "dosdevices", "c:"))


def host_path(windows_path):
    """The host path of a C: path of the prefix."""
    drive, _, rest = windows_path.partition(":")
    assert drive.upper() == "C", windows_path
    return os.path.join(drive_c(), *[p for p in rest.split("\\") if p])


def windows_path(host):
    """The Windows path of a host file, through the prefix's Z: drive (the host's root)."""
    assert os.path.realpath(os.path.join(_prefix, "dosdevices", "z:")) == "/"
    return "Z:" + os.path.abspath(host).replace("/", "\\")


def program_data(*parts):
    """The host paths that match parts (glob patterns allowed) below the program's data folder
    in each user's roaming application data, sorted."""
    return sorted(glob.glob(os.path.join(drive_c(), "users", "*", "AppData", "Roaming", "Tavik",
                                         "Tavik Uninstaller", *parts)))


def log_lines():
    """The lines of today's log in the program's data folder (UTF-16 with a byte-order mark), or
    [] while there is none."""
    for path in program_data("Log", datetime.date.today().strftime("%Y-%m-%d") + ".log"):
        with open(path, "rb") as f:
            data = f.read()
        assert data.startswith(b"\xff\xfe"), "not UTF-16 with a byte-order mark"
        return data[2:].decode("utf-16-le").split("\r\n")
    return []


# ---- the registry ---------------------------------------------------------------------------

def key_exists(key):
    """Whether reg.exe finds the key, in its own view."""
    return wine("reg", "query", key).returncode == 0


def reg_values(key, value=None, view64=False):
    """The values of a key as {name: (type, data)}, as `reg query` prints them (only the named
    one when value is given), or None when the key or that value is missing."""
    command = ["reg", "query", key] + (["/v", value] if value else [])
    if view64:
        command.append("/reg:64")
    result = wine(*command)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.decode("utf-8", errors="replace").splitlines():
        match = re.match(r"^    (.*?)    (REG_[A-Z_]+)    ?(.*)$", line)
        if match:
            values[match.group(1)] = (match.group(2), match.group(3))
    return values


def reg_string(text):
    """A string as a .reg file quotes it."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def import_reg(lines, windows_file):
    """Imports registry lines (what follows the .reg header) with one run of reg.exe, through a
    file at windows_file (a C: path whose folder exists) that is removed again."""
    path = host_path(windows_file)
    with open(path, "w", encoding="utf-16") as f:
        f.write("Windows Registry Editor Version 5.00\r\n\r\n" + "\r\n".join(lines) + "\r\n")
    result = wine("reg", "import", windows_file)
    os.remove(path)
    assert result.returncode == 0, result.stderr
