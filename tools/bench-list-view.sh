#!/usr/bin/env bash
# Benchmark of the grouped list view (TkvListView) in a real window on a virtual display: prints
# the time to fill it with 2,000 rows of every cell kind, to build its group rows, to paint one
# full page and to scroll by one page, from one run. Asserts nothing about time.
#   tools/bench-list-view.sh [ROWS]
set -euo pipefail
source "$(dirname "$0")/common.sh"
rows=${1:-2000}

bash "$ROOT/tools/install-deps.sh"
bash "$ROOT/tools/build.sh" windows >/dev/null
prefix="$CACHE/bench-list-prefix"
bash "$ROOT/tools/prefix.sh" "$prefix" fresh
start_virtual_display  # before the prefix's wineserver starts
trap 'in_prefix "$prefix" wineserver -k 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true' EXIT
in_prefix "$prefix" wineserver -p
in_prefix "$prefix" wine cmd /c exit >/dev/null 2>&1 </dev/null || true

in_prefix "$prefix" wine "$BUILD/windows/list_view_bench.exe" --rows "$rows" </dev/null
