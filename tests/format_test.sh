#!/usr/bin/env bash
# Every C++ source and header of the game, its tests, benchmarks, fuzz targets and tools is as the
# repository's .clang-format writes it. On a failure it names each file and shows the change that
# `clang-format -i FILE` would make.
# Needs the Debian package clang-format. (CTest passes the programs as arguments; they are unused.)
set -u
top=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v clang-format >/dev/null; then
  # CI installs everything, so there a missing piece is a failure, not a skip.
  if [ "${CI:-}" = true ]; then
    echo "FAIL: clang-format is missing (scripts/test installs it)"
    exit 1
  fi
  echo "SKIP: clang-format is missing (apt-get install clang-format)"
  exit 77
fi

files=()
while IFS= read -r -d '' file; do
  files+=("$file")
done < <(cd "$top" && find src tests bench fuzz tools -path tests/web/node_modules -prune -o \
  -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print0 | sort -z)
((${#files[@]} > 0)) || { echo "FAIL: no C++ files found under $top"; exit 1; }

bad=()
for file in "${files[@]}"; do
  if ! report=$(cd "$top" && clang-format --dry-run -Werror "$file" 2>&1); then
    bad+=("$file")
    echo "FAIL: $file is not formatted:"
    printf '%s\n' "$report" | grep -E '(error|warning):' | head -n 5
  fi
done
if ((${#bad[@]})); then
  for file in "${bad[@]}"; do
    echo "clang-format -i $file would change:"
    (cd "$top" && clang-format "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - |
      head -n 40)
  done
  echo "${#bad[@]} of ${#files[@]} files need clang-format -i ($(clang-format --version))"
  exit 1
fi
echo "PASS: ${#files[@]} C++ files are formatted ($(clang-format --version))"
