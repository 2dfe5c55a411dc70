#!/usr/bin/env bash
# Benchmark of the leftover scan: a scratch prefix with a synthetic registry of realistic size
# (15,000 classes, 10,000 ProgIDs, 10,000 file types, 1,000 type libraries, 12,000 interfaces,
# 500 services, 300 vendor keys); prints one TRegeditScanClasses::Scan of a program that owns
# some of them beside a bare walk of the same keys (one run, ratio), then one scan, ten separate
# scans of ten programs and a batch of the same ten (TLeftoverBatch: the big areas read once)
# with `batch ratio: R` (the batch's time over one scan's, from the same run), and `reg query /s`
# of the same areas. The measure exits non-zero when the batch gave any program other items than
# its scan alone. POPULATE=reg writes the registry through a .reg file and the 32-bit `regedit /s`
# instead of the registry calls (which are the default: about 3-5 s here, against 9 s).
set -euo pipefail
source "$(dirname "$0")/common.sh"
rounds=${ROUNDS:-3}
populate=${POPULATE:-api}

bash "$ROOT/tools/install-deps.sh"
bash "$ROOT/tools/build.sh" windows >/dev/null
prefix="$CACHE/bench-scan-prefix"
bash "$ROOT/tools/prefix.sh" "$prefix" fresh
trap 'in_prefix "$prefix" wineserver -k 2>/dev/null || true' EXIT
in_prefix "$prefix" wineserver -p
in_prefix "$prefix" wine cmd /c exit >/dev/null 2>&1 </dev/null || true

bench="$BUILD/windows/scan_bench.exe"
if [ ! -f "$bench" ]; then
  echo "no $bench: it is built with the scan command (cmake -DTAVIK_SCAN_COMMAND=ON)" >&2
  exit 1
fi
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

t0=$(date +%s%N)
if [ "$populate" = reg ]; then
  regfile="$prefix/drive_c/scan-bench.reg"
  in_prefix "$prefix" wine "$bench" populate-reg 'C:\scan-bench.reg' </dev/null
  in_prefix "$prefix" wine 'C:\windows\syswow64\regedit.exe' /s 'C:\scan-bench.reg' </dev/null
  rm -f "$regfile"
else
  in_prefix "$prefix" wine "$bench" populate </dev/null
fi
echo "populated through $populate in $(ms_since "$t0") ms"

in_prefix "$prefix" wine "$bench" measure "$rounds" </dev/null

# Wine's reg.exe over the big areas the scan walks (32-bit view, as the scanned program's).
total=0
for key in 'HKLM\Software\Classes' 'HKCU\Software\Classes' \
           'HKLM\SYSTEM\CurrentControlSet\Services'; do
  t0=$(date +%s%N)
  # A key that is not there (a fresh prefix has no per-user classes) makes reg exit 1.
  lines=$( (in_prefix "$prefix" wine reg query "$key" /s /reg:32 </dev/null 2>/dev/null || true) |
          wc -l)
  ms=$(ms_since "$t0")
  total=$((total + ms))
  echo "reg query \"$key\" /s: $ms ms, $lines lines (whole process)"
done
echo "reg query /s of the areas: $total ms"

in_prefix "$prefix" wine "$bench" clean </dev/null
