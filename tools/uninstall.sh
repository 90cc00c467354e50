#!/bin/sh
# Removes what `make install` put under PREFIX (and DESTDIR, when set): the files an
# install of this build tree would write, then the package's own directories once empty.
# Usage: tools/uninstall.sh BUILD PREFIX
set -eu
build=$1
prefix=$2
destdir=${DESTDIR:-}

stage=$(mktemp -d "${TMPDIR:-/tmp}/natalgen-uninstall-XXXXXX")
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null

(cd "$stage" && find . ! -type d) | while read -r file; do
  target="$destdir${file#.}"
  if [ -e "$target" ] || [ -L "$target" ]; then
    rm -f "$target"
    echo "-- Removed: $target"
  fi
done
(cd "$stage" && find . -depth -type d -path '*/natalgen*') | while read -r dir; do
  rmdir "$destdir${dir#.}" 2>/dev/null || true
done
