#!/usr/bin/env bash
# Runs every test suite: installs what is missing, builds both targets, then the native suite
# (rules under sanitizers) and the Wine suites (platform code against the real registry and file
# system of a fresh Wine prefix, and the end-to-end tests with real installers).
# Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"
started=$(date +%s)

bash "$ROOT/tools/install-deps.sh"

echo "== native build (rules, sanitizers)"
bash "$ROOT/tools/build.sh" native

echo "== windows build"
export TAVIK_TEST_PREFIX="$BUILD/wine-test-prefix"
bash "$ROOT/tools/build.sh" windows

echo "== native suite"
(cd "$BUILD/native" && ctest --output-on-failure)

echo "== wine suites"
# A fresh prefix for every run; a persistent wineserver keeps each program start cheap. Window
# tests draw on a virtual display of our own, which Wine takes at the server's first program.
bash "$ROOT/tools/prefix.sh" "$TAVIK_TEST_PREFIX" fresh
stop_servers() {
  in_prefix "$TAVIK_TEST_PREFIX" wineserver -k 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap stop_servers EXIT
start_virtual_display
in_prefix "$TAVIK_TEST_PREFIX" wineserver -p
# The first program starts Wine's services; they keep the output they inherit open for as long as
# the server lives, so they must not inherit ctest's.
in_prefix "$TAVIK_TEST_PREFIX" wine cmd /c exit >/dev/null 2>&1 </dev/null || true
(cd "$BUILD/windows" && ctest --output-on-failure)

echo "all suites passed in $(( $(date +%s) - started )) s"
