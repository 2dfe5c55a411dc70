#!/usr/bin/env bash
# Makes the demo Wine prefix: tools/demo-prefix.sh DEST
# DEST is made by tools/prefix.sh (kept when it exists), then each demo program that is not
# installed there yet is installed silently by its real installer from the windows build's
# fixtures ($BUILD/windows/fixtures): Lumen Notes and Orbit Sketch (NSIS; the 32-bit and the 64-bit
# registry view) and Cinder Ledger (Windows Installer). Running it again changes nothing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
[ $# -eq 1 ] || { echo "usage: tools/demo-prefix.sh DEST" >&2; exit 2; }
dest=$1
fixtures="$BUILD/windows/fixtures"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

bash "$ROOT/tools/prefix.sh" "$dest"

# installed KEY [/reg:64]: whether the uninstall entry KEY exists in that view.
installed() {
  in_prefix "$dest" wine reg query "$uninstall\\$1" ${2:+"$2"} >/dev/null 2>&1
}

install_nsis() {  # SETUP KEY [/reg:64]
  local setup="$fixtures/$1"
  [ -f "$setup" ] || { echo "missing $setup: build the windows target first" >&2; exit 1; }
  installed "$2" "${3:-}" && return 0
  echo "installing ${1%-setup.exe} into $dest" >&2
  in_prefix "$dest" wine "$setup" /S
  installed "$2" "${3:-}" || { echo "$1 did not install" >&2; exit 1; }
}

install_msi() {  # PACKAGE PRODUCT-CODE
  local package="$fixtures/$1"
  [ -f "$package" ] || { echo "missing $package: build the windows target first" >&2; exit 1; }
  installed "$2" && return 0
  echo "installing ${1%.msi} into $dest" >&2
  in_prefix "$dest" wine msiexec /i "$(in_prefix "$dest" winepath -w "$package")" /qn
  installed "$2" || { echo "$1 did not install" >&2; exit 1; }
}

install_nsis lumen-notes-setup.exe "Lumen Notes"
install_nsis orbit-sketch-setup.exe "Orbit Sketch" /reg:64
install_nsis kestrel-clock-setup.exe "Kestrel Clock"
install_msi cinder-ledger.msi "{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}"
