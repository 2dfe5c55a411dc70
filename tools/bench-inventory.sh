#!/usr/bin/env bash
# Benchmark of the installed-program inventory: a scratch prefix with 1,000 synthetic uninstall
# entries over both hives and views; prints CollectInstalledPrograms beside a bare loop reading
# the same values (one run, ratio), and `tavik-cli list` beside Wine's own `uninstaller --list`.
set -euo pipefail
source "$(dirname "$0")/common.sh"
entries=${1:-1000}
runs=${RUNS:-5}

bash "$ROOT/tools/install-deps.sh"
bash "$ROOT/tools/build.sh" windows >/dev/null
prefix="$CACHE/bench-prefix"
bash "$ROOT/tools/prefix.sh" "$prefix" fresh
trap 'in_prefix "$prefix" wineserver -k 2>/dev/null || true' EXIT
in_prefix "$prefix" wineserver -p
in_prefix "$prefix" wine cmd /c exit >/dev/null 2>&1 || true

bench="$BUILD/windows/inventory_bench.exe"
cli="$BUILD/windows/tavik-cli.exe"
echo "populating $entries entries"
in_prefix "$prefix" wine "$bench" populate "$entries"
in_prefix "$prefix" wine "$bench" measure

# Median wall time of a whole command, in milliseconds.
median_ms() {
  local times=() t0 t1
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}
listed=$(in_prefix "$prefix" wine "$cli" list --json | grep -c '"Index"')
wine_listed=$(in_prefix "$prefix" wine uninstaller --list 2>/dev/null | grep -c '|||')
cli_ms=$(median_ms in_prefix "$prefix" wine "$cli" list)
wine_ms=$(median_ms in_prefix "$prefix" wine uninstaller --list)
echo "tavik-cli list: ${cli_ms} ms for $listed records (median of $runs, whole process)"
echo "wine uninstaller --list: ${wine_ms} ms for $wine_listed entries (median of $runs, whole process)"
in_prefix "$prefix" wine "$bench" clean
