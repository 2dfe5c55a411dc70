#!/usr/bin/env bash
# Benchmark of undo-keeping deletion: `tavik-cli delete` of N files and M registry keys into an
# undo run, and `tavik-cli restore` of it, beside a bare deletion of the same fixture, on a
# benchmark prefix of its own. Prints figures only.
#   tools/bench-undo.sh [FILES] [KEYS]
set -euo pipefail
source "$(dirname "$0")/common.sh"
files=${1:-2000}
keys=${2:-500}

bash "$ROOT/tools/install-deps.sh"
bash "$ROOT/tools/build.sh" windows >/dev/null
prefix="$CACHE/bench-undo-prefix"
bash "$ROOT/tools/prefix.sh" "$prefix" fresh
trap 'in_prefix "$prefix" wineserver -k 2>/dev/null || true' EXIT
in_prefix "$prefix" wineserver -p
in_prefix "$prefix" wine cmd /c exit >/dev/null 2>&1 </dev/null || true
python3 "$ROOT/tools/bench/undo_bench.py" --cli "$BUILD/windows/tavik-cli.exe" --prefix "$prefix" \
  --home "$WINE_HOME" --files "$files" --keys "$keys"
