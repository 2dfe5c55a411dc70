#!/usr/bin/env bash
# Benchmark of the grouped list view (TkvListView) in a real window on a virtual display, over the
# main window's row layout: for 200 and for 2,000 rows (or the ROWS given), one line per step
# (fill, the three sorts, groups, update-one, paint-page, scroll-page) with its time and the
# window messages it sent, counted. Asserts nothing about time.
#   tools/bench-list-view.sh [ROWS...]
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$ROOT/tools/install-deps.sh"
bash "$ROOT/tools/build.sh" windows >/dev/null
prefix="$CACHE/bench-list-prefix"
bash "$ROOT/tools/prefix.sh" "$prefix" fresh
start_virtual_display  # before the prefix's wineserver starts
trap 'in_prefix "$prefix" wineserver -k 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true' EXIT
in_prefix "$prefix" wineserver -p
in_prefix "$prefix" wine cmd /c exit >/dev/null 2>&1 </dev/null || true

args=()
for rows in "$@"; do args+=(--rows "$rows"); done
in_prefix "$prefix" wine "$BUILD/windows/list_view_bench.exe" "${args[@]}" </dev/null
