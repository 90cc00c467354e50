#!/usr/bin/env bash
# Lists the C++ files of the tree that clang-format (with the checked-in .clang-format)
# would change, and fails when there is one. CLANG_FORMAT names another binary.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null || { echo "check_format: $clang_format not found" >&2; exit 2; }

unformatted=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue  # deleted in the working tree
  if ! "$clang_format" --style=file "$file" | cmp -s - "$file"; then
    echo "$file"
    unformatted=1
  fi
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' '*.cc' '*.hpp')
if [ "$unformatted" -ne 0 ]; then
  echo "check_format: the files above need clang-format" >&2
fi
exit "$unformatted"
