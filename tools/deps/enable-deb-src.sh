#!/usr/bin/env bash
# Makes Debian's source packages reachable for `apt-get source`: derives deb-src entries from the
# machine's own Debian entries of its release (same addresses, suites, components and keys) into a
# sibling file, then refreshes apt's lists. Does nothing when source entries are there already.
set -euo pipefail

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
derived=/etc/apt/sources.list.d/tavik-deb-src

# shellcheck disable=SC1091
. /etc/os-release
codename=${VERSION_CODENAME:?the release has no code name in /etc/os-release}

have_source_lists() {
  apt-cache showsrc dpkg 2>/dev/null | grep -q '^Package:'
}

if have_source_lists; then exit 0; fi

shopt -s nullglob
deb822=(/etc/apt/sources.list.d/*.sources)
oneline=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# deb822 stanzas of type deb whose suites are the release's (bookworm, bookworm-updates, ...):
# copied with Types deb-src; comments, Types and Architectures dropped, other fields kept whole
# (with their continuation lines, as an inline Signed-By key has).
for f in "${deb822[@]}"; do
  [ "$f" = "$derived.sources" ] && continue
  awk -v codename="$codename" '
    function flush(   i, n, s, ok, wanted) {
      if (nlines == 0) return
      ok = (types ~ /(^|[ \t])deb([ \t]|$)/) && tolower(enabled) != "no"
      wanted = 0
      n = split(suites, s, /[ \t]+/)
      for (i = 1; i <= n; i++)
        if (s[i] == codename || index(s[i], codename "-") == 1) wanted = 1
      if (ok && wanted) {
        print "Types: deb-src"
        for (i = 1; i <= nlines; i++) print lines[i]
        print ""
      }
      nlines = 0; types = ""; suites = ""; enabled = ""; skip = 0
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    /^[ \t]/ { if (!skip) lines[++nlines] = $0; next }
    {
      key = $0; sub(/:.*/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
      skip = 0
      if (key == "Types") { types = value; skip = 1; next }
      if (key == "Architectures") { skip = 1; next }
      if (key == "Suites") suites = value
      if (key == "Enabled") enabled = value
      lines[++nlines] = $0
    }
    END { flush() }
  ' "$f" >>"$tmp/sources"
done

# One-line entries: "deb [options] address suite components" of the release become deb-src lines.
for f in "${oneline[@]}"; do
  if [ ! -f "$f" ] || [ "$f" = "$derived.list" ]; then continue; fi
  awk -v codename="$codename" '
    $1 == "deb" {
      i = 2
      if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      suite = $(i + 1)
      if (suite == codename || index(suite, codename "-") == 1) {
        line = $0; sub(/^deb[ \t]+/, "deb-src ", line); print line
      }
    }
  ' "$f" >>"$tmp/list"
done

written=0
for format in sources list; do
  if [ -s "$tmp/$format" ]; then
    $SUDO install -m 644 "$tmp/$format" "$derived.$format"
    written=1
  fi
done
if [ "$written" -eq 0 ]; then
  echo "no Debian entries of release $codename found in apt's sources" >&2
  exit 1
fi
$SUDO apt-get update -qq
have_source_lists || { echo "apt still lists no source packages" >&2; exit 1; }
