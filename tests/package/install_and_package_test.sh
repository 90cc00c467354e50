#!/usr/bin/env bash
# make install puts the files where a sysop looks for them, under PREFIX and DESTDIR;
# make package builds a Debian package that carries the same files and installs.
# Arguments: the source directory and the build directory.
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/natalgen-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The files of an installation under root, checked against the sources.
check_installed() {
  local root=$1
  cmp "$root/share/man/man1/natalgen.1" "$source_dir/doc/natalgen.1" || fail "man page in $root"
  cmp "$root/share/doc/natalgen/NATALGEN.DOC" "$source_dir/doc/NATALGEN.DOC" || fail "DOC in $root"
  cmp "$root/share/doc/natalgen/NATALGEN.CFG" "$source_dir/doc/NATALGEN.CFG" || fail "CFG in $root"
  [ -x "$root/bin/natalgen" ] || fail "no program in $root/bin"
  [ "$("$root/bin/natalgen" --version | head -n 1)" = "$version_line" ] || fail "version of $root/bin/natalgen"
}

version_line=$("$build_dir/natalgen" --version | head -n 1)

make -s -C "$source_dir" install BUILD="$build_dir" DESTDIR="$work/default" >/dev/null
check_installed "$work/default/usr/local"

make -s -C "$source_dir" install BUILD="$build_dir" DESTDIR="$work/prefixed" PREFIX=/opt/board >/dev/null
check_installed "$work/prefixed/opt/board"
[ ! -e "$work/prefixed/usr" ] || fail "PREFIX not honoured"

if ! command -v dpkg-deb >/dev/null; then
  echo "dpkg-deb is not installed; the package is not checked"
  exit 77
fi

rm -f "$build_dir"/natalgen_*.deb
make -s -C "$source_dir" package BUILD="$build_dir" >/dev/null
packages=("$build_dir"/natalgen_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "make package made no single .deb"
deb=${packages[0]}

listing=$(dpkg -c "$deb")
for file in ./usr/bin/natalgen ./usr/share/man/man1/natalgen.1 \
            ./usr/share/doc/natalgen/NATALGEN.DOC ./usr/share/doc/natalgen/NATALGEN.CFG; do
  grep -q " $file\$" <<<"$listing" || fail "dpkg -c lacks $file"
done
[ "$(dpkg-deb -f "$deb" Package)" = natalgen ] || fail "package name"
[ "natalgen $(dpkg-deb -f "$deb" Version)" = "$version_line" ] || fail "package version"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"

# Install it into a private root, as dpkg -i would on the machine.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless \
  -i "$deb" >/dev/null 2>&1 || fail "dpkg -i"
check_installed "$root/usr"
if command -v man >/dev/null; then
  MANWIDTH=80 man -M "$root/usr/share/man" natalgen 2>/dev/null | grep -q '^EXIT STATUS' \
    || fail "man natalgen"
fi
echo "installed, packaged and unpacked: $deb"
