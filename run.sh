#!/usr/bin/env bash
# Runs Tavik Uninstaller's main job: installs what is missing, builds, prepares the demo Wine
# prefix (programs put there by real NSIS and MSI installers) and shows its installed programs.
#   ./run.sh                 the inventory as a table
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

[ $# -eq 0 ] && set -- list
status=0
in_prefix "$DEMO_PREFIX" wine "$BUILD/windows/tavik-cli.exe" "$@" || status=$?
in_prefix "$DEMO_PREFIX" wineserver -w
exit $status
