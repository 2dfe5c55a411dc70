#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 600):
#   tools/fuzz.sh [SECONDS] [TARGET...]   (every *_fuzz target when none is named)
# Corpora are kept in the cache folder; findings (crash files) land in build/fuzz/findings.
set -euo pipefail
source "$(dirname "$0")/common.sh"
seconds=${1:-600}; shift || true

if ! command -v clang++-14 >/dev/null; then
  apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev >/dev/null
fi
cmake -S "$ROOT" -B "$BUILD/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DTAVIK_FUZZ=ON >/dev/null
cmake --build "$BUILD/fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(cd "$BUILD/fuzz" && ls -- *_fuzz)
fi
mkdir -p "$BUILD/fuzz/findings"
for target in "${targets[@]}"; do
  corpus="$CACHE/fuzz-corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for $seconds s"
  "$BUILD/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len="${FUZZ_MAX_LEN:-4096}" \
    -artifact_prefix="$BUILD/fuzz/findings/$target-" -print_final_stats=1 2>&1 |
    grep -E "^(stat::|#[0-9]+ +DONE|==[0-9]+==ERROR|SUMMARY)" || true
done
