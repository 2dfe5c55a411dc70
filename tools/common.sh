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
