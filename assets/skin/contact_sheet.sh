#!/usr/bin/env bash
# Draws the skin and lays every picture out on one sheet to look at (ImageMagick's montage):
# assets/skin/contact_sheet.sh [SHEET.png]. Small pictures are enlarged 3 times, pixel for pixel;
# animations show their first frame. The grey background shows light and dark pictures alike.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sheet=${1:-/tmp/tavik-skin-sheet.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/draw_skin.py" "$work/skin"
mkdir -p "$work/tiles"
n=100
grep -v '^#' "$here/pictures.txt" | awk 'NF { print $1, $2, $3 }' | while read -r name w _; do
  n=$((n + 1))
  scale=300
  [ "$w" -gt 100 ] && scale=100
  convert "$work/skin/${name}[0]" -filter point -resize "$scale%" \
    "$work/tiles/$n-$(printf '%s' "${name%.*}").png"
done
font=()  # labels need a font file; without one the sheet has none
if f=$(fc-match -f '%{file}' sans 2>/dev/null) && [ -f "$f" ]; then font=(-font "$f"); fi
(cd "$work/tiles" && montage "${font[@]}" -label '%t' -pointsize 11 -tile 6x -geometry '260x96>+6+6' \
  -background '#8E969C' -fill black ./*.png "$sheet")
echo "$sheet"
