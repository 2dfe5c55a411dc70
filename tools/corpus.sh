#!/usr/bin/env bash
# The labelled leftover corpus (tests/e2e/leftover_corpus.py): builds tavik-cli and the corpus'
# installers, makes a prefix of its own, installs and plants every case, runs the programs' own
# uninstallers, scans each case with tavik-cli and prints
#   recall=F/E unsafe=N kept-own=K/E
# (E the programs' own leftovers, F of them offered, N offers of anything of another program, the
# user or the system, K own leftovers in the scans' "kept" lists), then one line per case with its
# figures and the items missed, unsafe, offered twice or spelled otherwise than on disk, and the
# tree faults' totals. The prefix is put back as it was at the end.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$ROOT/tools/install-deps.sh"
bash "$ROOT/tools/deps/build-image-libs.sh" >/dev/null
cmake -S "$ROOT" -B "$BUILD/windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" -DTAVIK_DEPS_DIR="$CACHE/deps/i686" \
    -DTAVIK_TEST_PREFIX="$BUILD/wine-test-prefix" -DTAVIK_WINE_HOME="$WINE_HOME" >/dev/null
cmake --build "$BUILD/windows" --target tavik-cli corpus-fixtures >/dev/null

prefix="$CACHE/corpus-prefix"
bash "$ROOT/tools/prefix.sh" "$prefix" fresh
trap 'in_prefix "$prefix" wineserver -k 2>/dev/null || true' EXIT
in_prefix "$prefix" wineserver -p
in_prefix "$prefix" wine cmd /c exit >/dev/null 2>&1 </dev/null || true

python3 "$ROOT/tests/e2e/leftover_corpus.py" --cli "$BUILD/windows/tavik-cli.exe" \
    --fixtures "$BUILD/windows/fixtures" --prefix "$prefix" --home "$WINE_HOME" </dev/null
