#!/usr/bin/env bash
# The make targets a newcomer and a packager use, in a build tree of their own: a
# configure that fails leaves a tree that the next make can use; make demo, make install
# and make package build only what they need; make install puts the files where a sysop
# looks for them, under PREFIX and DESTDIR, and make uninstall takes them away again;
# make package builds a Debian package that Debian's checker passes and that installs.
# Argument: the source directory.
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/natalgen-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
build=$work/build
# A make of its own, not a part of the make that runs the tests.
run_make() { MAKEFLAGS= MAKELEVEL= make -s -C "$source_dir" BUILD="$build" JOBS=4 "$@"; }
skipped=()

fail() { echo "FAIL: $*" >&2; exit 1; }

# Nothing but the program and mkuserfile (and the libraries they are made of) is built.
only_the_program_built() {
  local extra
  extra=$(find "$build" -type f -perm -u+x \( -name 'natalgen_*tests' -o -name 'natalgen_bench' \
                -o -name 'bench_floor' \) | head -n 1)
  [ -z "$extra" ] || fail "$1 built $extra"
}

# The files of an installation under root with the given prefix, checked against the sources.
check_installed() {
  local root=$1 prefix=$2
  local doc=$root$prefix/share/doc/natalgen
  [ -x "$root$prefix/bin/natalgen" ] || fail "no program in $root$prefix/bin"
  [ "$("$root$prefix/bin/natalgen" --version | head -n 1)" = "$version_line" ] || fail "version in $root$prefix"
  readelf -S "$root$prefix/bin/natalgen" | grep -q ' \.symtab ' && fail "$root$prefix/bin/natalgen is not stripped"
  # The manual page, compressed, naming the directories of this installation.
  sed -e "s|/usr/local/share/doc/natalgen/|$prefix/share/doc/natalgen/|g" \
      -e "s|/usr/local/bin/|$prefix/bin/|g" "$source_dir/doc/natalgen.1" >"$work/expected.1"
  gzip -t "$root$prefix/share/man/man1/natalgen.1.gz" || fail "man page not gzipped in $root"
  zcat "$root$prefix/share/man/man1/natalgen.1.gz" | cmp - "$work/expected.1" || fail "man page in $root"
  for file in NATALGEN.DOC NATALGEN.CFG; do
    cmp "$doc/$file" "$source_dir/doc/$file" || fail "$file in $root"
  done
  # The example units, naming the program of this installation.
  for file in natalgen.service natalgen.timer; do
    sed "s|/usr/local/bin/|$prefix/bin/|g" "$source_dir/doc/$file" | cmp - "$doc/examples/$file" \
      || fail "$file in $root"
  done
  grep -q "^ExecStart=$prefix/bin/natalgen " "$doc/examples/natalgen.service" \
    || fail "ExecStart in $root does not name $prefix/bin/natalgen"
  zcat "$doc/changelog.gz" | cmp - "$source_dir/doc/changelog" || fail "changelog in $root"
  grep -qx 'Copyright: 2026 The NATALGEN authors' "$doc/copyright" || fail "copyright in $root"
  grep -qx 'License: Expat' "$doc/copyright" || fail "licence in $root"
}

# 1. A configure that fails (here: libvterm cannot be found) leaves no build file, so
#    that the next make configures again instead of failing on a half-made tree.
if PKG_CONFIG_LIBDIR=$work/nowhere run_make test >"$work/configure.log" 2>&1; then
  fail "configure without libvterm succeeded"
fi
grep -q vterm "$work/configure.log" || fail "the failed configure does not name libvterm"
[ ! -e "$build/Makefile" ] || fail "a failed configure left $build/Makefile"

# 2. make demo builds the program and mkuserfile, then writes the demo board's list.
run_make demo >"$work/demo.log" 2>&1 || { cat "$work/demo.log"; fail "make demo"; }
[ "$(wc -l <"$build/demo/TODAY/TODAY.BIR")" -eq 18 ] || fail "demo list is not 18 lines"
only_the_program_built "make demo"
version_line=$("$build/natalgen" --version | head -n 1)

# 3. The hardening of Debian's builds, in the binary as built.
binary=$build/natalgen
readelf -h "$binary" | grep -q 'Type: *DYN' || fail "not a position-independent executable"
readelf -d "$binary" | grep -q 'FLAGS_1.*PIE' || fail "no PIE flag"
readelf -d "$binary" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || fail "relocations not bound now"
readelf -lW "$binary" | grep -q 'GNU_RELRO' || fail "no read-only relocations"
symbols=$(readelf --dyn-syms -W "$binary")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -Eq ' __[a-z0-9_]+_(chk|2)(@| |$)' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" \
  || fail "no fortified libc call"

# 4. make install and make uninstall, under the default prefix and another one.
run_make install DESTDIR="$work/default" >/dev/null
check_installed "$work/default" /usr/local
run_make install DESTDIR="$work/prefixed" PREFIX=/opt/board >/dev/null
check_installed "$work/prefixed" /opt/board
[ ! -e "$work/prefixed/usr" ] || fail "PREFIX not honoured"
only_the_program_built "make install"
run_make uninstall DESTDIR="$work/prefixed" PREFIX=/opt/board >/dev/null
left=$(find "$work/prefixed" -type f | head -n 1)
[ -z "$left" ] || fail "make uninstall left $left"
[ ! -e "$work/prefixed/opt/board/share/doc/natalgen" ] || fail "make uninstall left the doc directory"
[ -e "$work/default/usr/local/bin/natalgen" ] || fail "make uninstall removed another DESTDIR's files"

# 5. The example systemd units that make install put in place pass systemd's check, with
#    the program they name looked for under DESTDIR, and the service is hardened: an
#    exposure of at most 2.9 in systemd's rating (its threshold counts tenths).
if command -v systemd-analyze >/dev/null; then
  mkdir "$work/units"
  examples=$work/default/usr/local/share/doc/natalgen/examples
  sed "s|^ExecStart=/|ExecStart=$work/default/|" "$examples/natalgen.service" \
    >"$work/units/natalgen.service"
  cp "$examples/natalgen.timer" "$work/units/"
  systemd-analyze verify --man=no "$work/units/natalgen.service" "$work/units/natalgen.timer" \
    || fail "systemd-analyze verify"
  systemd-analyze security --offline=yes --threshold=29 "$work/units/natalgen.service" \
    >"$work/security.txt" 2>&1 || { cat "$work/security.txt"; fail "systemd-analyze security"; }
else
  skipped+=("systemd-analyze: the units")
fi

# 6. make package: a .deb that lintian passes without errors or warnings, and installs.
if ! command -v dpkg-deb >/dev/null || ! command -v lintian >/dev/null; then
  echo "not installed (tools/setup.sh test installs them): ${skipped[*]} dpkg-deb or lintian: the package"
  exit 98
fi
run_make package >/dev/null
only_the_program_built "make package"
packages=("$build"/natalgen_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "make package made no single .deb"
deb=${packages[0]}
[ "$(dpkg-deb -f "$deb" Package)" = natalgen ] || fail "package name"
[ "natalgen $(dpkg-deb -f "$deb" Version)" = "$version_line" ] || fail "package version"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$(sed -n 's/^ -- \(.*>\)  .*/\1/p;T;q' "$source_dir/doc/changelog")" ] \
  || fail "the maintainer is not the changelog's"
tags=$(lintian --fail-on none "$deb" 2>&1 | grep -v 'running with root privileges' || true)
echo "$tags"
! grep -q '^[EW]: ' <<<"$tags" || fail "lintian reports errors or warnings"

# Install it into a private root, as dpkg -i would on the machine.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless \
  -i "$deb" >/dev/null 2>&1 || fail "dpkg -i"
check_installed "$root" /usr
if command -v man >/dev/null; then
  MANWIDTH=80 man -M "$root/usr/share/man" natalgen 2>/dev/null | grep -q '^EXIT STATUS' \
    || fail "man natalgen"
fi
echo "built, installed, uninstalled, packaged and unpacked: $deb"
if [ ${#skipped[@]} -gt 0 ]; then
  echo "not installed (tools/setup.sh test installs them): ${skipped[*]}"
  exit 98
fi
