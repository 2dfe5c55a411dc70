#!/usr/bin/env bash
# Makes a Wine prefix: tools/prefix.sh DEST [fresh]
# A 64-bit prefix with 32-bit support is booted once into a template in the cache; DEST is a copy of
# it. Without "fresh" an existing DEST is kept; with it DEST is replaced by a new copy.
set -euo pipefail
source "$(dirname "$0")/common.sh"
dest=$1; mode=${2:-keep}
template="$CACHE/prefix-template-$(wine --version | tr -c 'A-Za-z0-9.\n-' _)"

if [ ! -f "$template/system.reg" ]; then
  echo "booting a new Wine prefix template (once per machine)" >&2
  rm -rf "$template.tmp"
  in_prefix "$template.tmp" env WINEARCH=win64 wineboot -i >/dev/null 2>&1
  in_prefix "$template.tmp" wineserver -w
  mv "$template.tmp" "$template"
fi

if [ "$mode" = fresh ] || [ ! -f "$dest/system.reg" ]; then
  in_prefix "$dest" wineserver -k 2>/dev/null || true
  rm -rf "$dest"
  mkdir -p "$(dirname "$dest")"
  cp -a "$template" "$dest"
fi

# Wine draws the frames and captions of windows itself: on a virtual display without a window
# manager (the tests, run.sh without a display) they would stay undrawn.
if ! grep -q '^\[Software\\\\Wine\\\\X11 Driver\]' "$dest/user.reg"; then
  in_prefix "$dest" wineserver -k 2>/dev/null || true
  printf '\n[Software\\\\Wine\\\\X11 Driver] %s\n"Decorated"="N"\n' "$(date +%s)" >> "$dest/user.reg"
fi

# Wine draws the caption buttons of those frames with the Marlett font. This Wine does not load
# the fonts of its own data folder (fonts-wine), so the prefix gets it in its Fonts folder.
fonts="$dest/drive_c/windows/Fonts"
if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -f "$fonts/marlett.ttf" ]; then
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
fi
