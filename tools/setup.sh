#!/bin/sh
# Installs the Debian packages that a job needs and the machine lacks, before anything is
# built. Usage: tools/setup.sh GROUP...   (groups: build, test, ci, windows; default build)
# As root on a system with apt-get the missing packages are installed; otherwise the
# script names the one command that installs them and fails.
set -eu

packages_of() {
  case $1 in
    # The program and mkuserfile.
    build) echo g++ cmake make ;;
    # The tests: GoogleTest; libvterm, found through pkg-config, for the terminal tests;
    # groff and mandoc for the manual page; dpkg-dev, binutils and lintian for the
    # package; systemd-analyze for the example units; mkfs.ext2 for a file system
    # without fallocate, setfacl for a list's ACL; the DOS emulator, to ask which host file
    # a DOS name opens there; python3 to read the dry run's JSON back with a JSON parser.
    test) echo g++ cmake make pkg-config libgtest-dev libgmock-dev libvterm-dev groff-base \
               mandoc dpkg-dev binutils lintian systemd e2fsprogs acl dosbox python3 ;;
    # CI beyond the tests: the fuzz targets are built with clang, the sources checked
    # with clang-format.
    ci) echo clang libclang-rt-dev clang-format ;;
    # The Windows build: the MinGW-w64 cross compiler, GoogleTest's sources to build the
    # tests with it, and Wine to run what it builds (tmux for the console check, unzip
    # for the zip's).
    windows) echo g++-mingw-w64-x86-64-posix googletest wine wine64 tmux unzip ;;
    *) echo "setup.sh: unknown group '$1' (build, test, ci, windows)" >&2; return 1 ;;
  esac
}

[ $# -gt 0 ] || set -- build
wanted=
for group in "$@"; do
  wanted="$wanted $(packages_of "$group")"
done

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup.sh: no dpkg here, so nothing is checked; the Debian names of what is needed:$wanted" >&2
  exit 0
fi

missing=
for package in $wanted; do
  case " $missing " in *" $package "*) continue ;; esac
  status=$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing="$missing $package"
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "setup.sh: installing$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086  # one word per package
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "setup.sh: missing packages; install them with: sudo apt-get install$missing" >&2
  exit 1
fi
