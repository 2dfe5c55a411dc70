#!/usr/bin/env bash
# Benchmark of the background analysis: a scratch prefix with a program folder tree of 24,000
# files and 200 programs of their own; prints the size measurement beside a bare walk of the same
# tree (one run, ratio), a first start with a whole analysis pass, and a start that takes every
# size from the software cache beside the enumeration alone.
#   tools/bench-analysis.sh [FILES] [PROGRAMS]
set -euo pipefail
source "$(dirname "$0")/common.sh"
files=${1:-24000}
programs=${2:-200}

bash "$ROOT/tools/install-deps.sh"
bash "$ROOT/tools/build.sh" windows >/dev/null
prefix="$CACHE/bench-analysis-prefix"
bash "$ROOT/tools/prefix.sh" "$prefix" fresh
trap 'in_prefix "$prefix" wineserver -k 2>/dev/null || true' EXIT
in_prefix "$prefix" wineserver -p
in_prefix "$prefix" wine cmd /c exit >/dev/null 2>&1 </dev/null || true

bench="$BUILD/windows/analysis_bench.exe"
echo "populating a tree of $files files and $programs programs"
in_prefix "$prefix" wine "$bench" populate "$files" "$programs" </dev/null
in_prefix "$prefix" wine "$bench" measure </dev/null
in_prefix "$prefix" wine "$bench" clean </dev/null
