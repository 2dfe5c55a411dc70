#!/usr/bin/env bash
# Builds a target: tools/build.sh native|windows. Configures once, then builds incrementally.
set -euo pipefail
source "$(dirname "$0")/common.sh"
case "${1:-}" in
  native)
    # Configured every time: a subsystem's CMake list that appeared since is picked up.
    cmake -S "$ROOT" -B "$BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build "$BUILD/native"
    ;;
  windows)
    # libpng, giflib and zlib, cross-built once into the cache.
    bash "$ROOT/tools/deps/build-image-libs.sh"
    cmake -S "$ROOT" -B "$BUILD/windows" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
        -DTAVIK_DEPS_DIR="$CACHE/deps/i686" \
        -DTAVIK_TEST_PREFIX="$BUILD/wine-test-prefix" -DTAVIK_WINE_HOME="$WINE_HOME" >/dev/null
    cmake --build "$BUILD/windows"
    # What a user gets: both programs (stripped) and their symbols beside them.
    for program in TavikUninstaller tavik-cli; do
      exe="$BUILD/windows/$program.exe"
      [ -f "$exe" ] || continue
      printf '%-22s %10d bytes (%s.debug: %d bytes)\n' "$program.exe" "$(stat -c %s "$exe")" \
          "$program" "$(stat -c %s "$BUILD/windows/$program.debug" 2>/dev/null || echo 0)"
    done
    ;;
  *) echo "usage: tools/build.sh native|windows" >&2; exit 2 ;;
esac
