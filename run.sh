#!/usr/bin/env bash
# Runs Tavik Uninstaller: installs what is missing, builds, prepares the demo Wine prefix
# (programs put there by real NSIS and MSI installers) and opens the main window on it.
#   ./run.sh                 the main window: on this display, or, without one, on a virtual
#                            display, where a screenshot of the loaded window is saved and its
#                            path printed
#   ./run.sh ARGS...         tavik-cli with these arguments, e.g. ./run.sh list --json
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"

bash "$ROOT/tools/install-deps.sh"
mkdir -p "$BUILD"
if ! bash "$ROOT/tools/build.sh" windows >"$BUILD/run-build.log" 2>&1; then
  cat "$BUILD/run-build.log" >&2
  exit 1
fi
DEMO_PREFIX="$CACHE/demo-prefix"
bash "$ROOT/tools/demo-prefix.sh" "$DEMO_PREFIX" >&2

if [ $# -gt 0 ]; then
  status=0
  in_prefix "$DEMO_PREFIX" wine "$BUILD/windows/tavik-cli.exe" "$@" || status=$?
  in_prefix "$DEMO_PREFIX" wineserver -w
  exit $status
fi

program="$BUILD/windows/TavikUninstaller.exe"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  status=0
  in_prefix "$DEMO_PREFIX" wine "$program" || status=$?
  in_prefix "$DEMO_PREFIX" wineserver -w
  exit $status
fi

# No display: the window on a virtual one, a screenshot once its list is loaded, then closed.
in_prefix "$DEMO_PREFIX" wineserver -k 2>/dev/null || true
start_virtual_display
cleanup() {
  in_prefix "$DEMO_PREFIX" wineserver -k 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
in_prefix "$DEMO_PREFIX" wine "$program" >/dev/null 2>&1 &
for _ in $(seq 300); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Tavik Uninstaller"' && break
  sleep 0.1
done
# The list is loaded on the first activation and completed by the analysis: give it time.
sleep 6
shot="$BUILD/screenshots/run-main-window.png"
mkdir -p "$(dirname "$shot")"
geometry=$(xwininfo -name "Tavik Uninstaller" 2>/dev/null | awk '
  /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {if (w) printf "%dx%d+%d+%d", w, h, x, y}')
if [ -n "$geometry" ]; then
  import -window root -crop "$geometry" "$shot"
else
  import -window root "$shot"
fi
echo "The main window, loaded on a virtual display: $shot"
