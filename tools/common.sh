# Shared settings of the project's scripts; sourced, never run.
# shellcheck shell=bash
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${TAVIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavik}
BUILD=${TAVIK_BUILD:-$ROOT/build}
mkdir -p "$CACHE"

# Wine: quiet, no desktop integration, no Mono/Gecko prompts, and a scratch home so that a new
# prefix does not link its user folders into the real one.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
WINE_HOME="$CACHE/home"
mkdir -p "$WINE_HOME"

# Runs a command with the Wine settings and the given prefix.
in_prefix() {
  local prefix=$1; shift
  HOME="$WINE_HOME" WINEPREFIX="$prefix" "$@"
}

# Starts a virtual display of our own (Xvfb) and exports DISPLAY; XVFB_PID is the server's pid.
start_virtual_display() {
  local n
  for n in $(seq 91 120); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on :$n" >&2
  return 1
}
