#!/usr/bin/env bash
# Benchmark of the program's start-up: on the benchmark prefix with N synthetic uninstall entries
# (1,000 by default), the time from starting TavikUninstaller.exe to its first painted page of
# rows, with the software cache removed and with a complete one, beside `tavik-cli list` (whole
# process). Runs on a virtual display of its own. Prints figures only.
set -euo pipefail
source "$(dirname "$0")/common.sh"
entries=${1:-1000}
runs=${RUNS:-5}

bash "$ROOT/tools/install-deps.sh"
bash "$ROOT/tools/build.sh" windows >/dev/null
prefix="$CACHE/bench-startup-prefix"
bash "$ROOT/tools/prefix.sh" "$prefix" fresh
start_virtual_display
trap 'in_prefix "$prefix" wineserver -k 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true' EXIT
in_prefix "$prefix" wineserver -p
in_prefix "$prefix" wine cmd /c exit >/dev/null 2>&1 || true

bench="$BUILD/windows/inventory_bench.exe"
cli="$BUILD/windows/tavik-cli.exe"
program=$(in_prefix "$prefix" winepath -w "$BUILD/windows/TavikUninstaller.exe")
first_page="$BUILD/windows/first_page_bench.exe"
echo "populating $entries entries"
in_prefix "$prefix" wine "$bench" populate "$entries"

median_ms() {
  local times=() t0 t1
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}
rows=$(in_prefix "$prefix" wine "$cli" list --json | grep -c '"Index"')
echo "tavik-cli list: $(median_ms in_prefix "$prefix" wine "$cli" list) ms for $rows records (median of $runs, whole process)"
in_prefix "$prefix" wine "$first_page" "$program" cold "$runs"
# A complete software cache, as a finished analysis leaves it.
in_prefix "$prefix" wine "$cli" list --analyze >/dev/null 2>&1
in_prefix "$prefix" wine "$first_page" "$program" warm "$runs"
in_prefix "$prefix" wine "$bench" clean
