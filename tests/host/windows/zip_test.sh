#!/usr/bin/env bash
# make package-windows: the zip holds the program and its four text files, the text files
# with CR LF line ends, and the program needs no DLL but Windows' own.
# Usage: zip_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
zip="$build/natalgen-$2-win64.zip"
cmake --build "$build" --target package_windows >/dev/null
command -v unzip >/dev/null || { echo "unzip is not installed"; exit 98; }
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$names" = "LICENSE.txt NATALGEN.CFG NATALGEN.DOC README.txt natalgen.exe " ] ||
  { echo "FAILED: the zip holds $names"; exit 1; }
for text in LICENSE.txt NATALGEN.CFG NATALGEN.DOC README.txt; do
  lines=$(unzip -p "$zip" "$text" | wc -l)
  crlf=$(unzip -p "$zip" "$text" | grep -c $'\r$' || true)
  if [ "$lines" -eq 0 ] || [ "$lines" -ne "$crlf" ]; then
    echo "FAILED: $text has a line end without CR"
    exit 1
  fi
done
dlls=$(x86_64-w64-mingw32-objdump -p "$build/natalgen-$2-win64/natalgen.exe" |
  sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
[ "$dlls" = "KERNEL32.DLL MSVCRT.DLL " ] || { echo "FAILED: it needs $dlls"; exit 1; }
echo "1 passed, 0 failed"
