#!/bin/sh
# natalgen.exe and its tests still build from this tree: a change to an interface that the
# Windows host implements, or to the end-to-end cases' library, shows in the POSIX test
# run too, not only in `make test-windows`.
# Usage: builds_for_windows.sh SOURCE_DIR BUILD_DIR   (skips when MinGW-w64 is missing)
set -eu
source_dir=$1
build_dir=$2
# It runs alone, so it may take the machine's cores (8 at the most).
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
command -v x86_64-w64-mingw32-g++-posix >/dev/null || {
  echo "MinGW-w64 is not installed (tools/setup.sh windows)"
  exit 98
}
if [ ! -f "$build_dir/Makefile" ] ||
  ! grep -qx 'BUILD_TESTING:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$source_dir" -B "$build_dir" -DBUILD_TESTING=ON -DNATALGEN_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
if ! output=$(cmake --build "$build_dir" -j "$jobs" --target natalgen natalgen_windows_tests 2>&1); then
  printf '%s\n' "$output" | grep -E ': (error|warning):|undefined reference' || printf '%s\n' "$output" | tail -40
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"
