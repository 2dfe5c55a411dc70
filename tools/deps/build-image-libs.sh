#!/usr/bin/env bash
# Cross-builds the image libraries of the skins as 32-bit static libraries for the Windows build:
# libpng and giflib from Debian's source packages, beside zlib from Debian's mingw package, all
# in $CACHE/deps/i686 (include/ and lib/). A folder whose stamp names this recipe is reused as it
# is; the stamp also records the versions that went in.
set -euo pipefail
# shellcheck source=../common.sh
source "$(dirname "$0")/../common.sh"

recipe=1  # raise when the build below changes, so that existing folders are rebuilt
deps="$CACHE/deps/i686"
stamp="$deps/versions.txt"
if [ -f "$stamp" ] && grep -qx "recipe $recipe" "$stamp"; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
packages=(dpkg-dev cmake make gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 libz-mingw-w64-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
bash "$ROOT/tools/deps/enable-deb-src.sh"

echo "building libpng and giflib for i686 Windows into $deps" >&2
started=$SECONDS
work="$CACHE/deps/work"
stage="$deps.tmp"
rm -rf "$work" "$stage"
mkdir -p "$work" "$stage/include" "$stage/lib"
log="$work/build.log"
trap 'echo "image library build failed; see $log" >&2' ERR

# Unpacks the newest version of a source package that the archive still serves (a security
# update's listing can run ahead of its files) and prints "folder version".
fetch_source() {
  local package=$1 version
  for version in $(apt-cache showsrc --only-source "$package" |
                   awk '/^Version:/ { print $2 }' | sort -u | sort -rV); do
    rm -rf "${work:?}/$package"
    mkdir -p "$work/$package"
    if (cd "$work/$package" && apt-get source -q --only-source "$package=$version") >>"$log" 2>&1
    then
      echo "$(find "$work/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1) $version"
      return 0
    fi
  done
  echo "no version of source package $package could be fetched" >&2
  return 1
}

read -r png_src png_version < <(fetch_source libpng1.6)
read -r gif_src gif_version < <(fetch_source giflib)
if [ -z "${png_src:-}" ] || [ -z "${gif_src:-}" ]; then
  echo "the source packages could not be fetched; see $log" >&2
  exit 1
fi
zlib_version=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)

# zlib: Debian's static mingw build, copied so that the folder holds everything the program links.
cp /usr/i686-w64-mingw32/include/zlib.h /usr/i686-w64-mingw32/include/zconf.h "$stage/include/"
cp /usr/i686-w64-mingw32/lib/libz.a "$stage/lib/"

# libpng with its own CMake build, static only, without the SSE code (the program runs on CPUs
# without SSE2) and without its tools and tests; giflib with its makefile's static library target.
{
  cmake -S "$png_src" -B "$work/png-build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF \
    -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DSKIP_INSTALL_FILES=ON -DZLIB_LIBRARY="$stage/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$stage/include"
  cmake --build "$work/png-build" -j "$(nproc)"
  cmake --install "$work/png-build"
  make -C "$gif_src" -j "$(nproc)" libgif.a CC=i686-w64-mingw32-gcc-posix \
    AR=i686-w64-mingw32-ar CFLAGS="-std=gnu99 -Wall -O2"
} >>"$log" 2>&1
cp "$gif_src/gif_lib.h" "$stage/include/"
cp "$gif_src/libgif.a" "$stage/lib/"

for f in include/png.h include/pngconf.h include/pnglibconf.h include/gif_lib.h include/zlib.h \
         lib/libpng16.a lib/libgif.a lib/libz.a; do
  [ -f "$stage/$f" ] || { echo "the build left no $f" >&2; exit 1; }
done
cat >"$stage/versions.txt" <<EOF
recipe $recipe
libpng1.6 $png_version
giflib $gif_version
libz-mingw-w64-dev $zlib_version
EOF
rm -rf "$deps"
mv "$stage" "$deps"
rm -rf "$work"
echo "image libraries ready in $((SECONDS - started)) s: $(tr '\n' ' ' <"$stamp")" >&2
