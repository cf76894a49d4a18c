#!/usr/bin/env bash
# The Windows files are the same bytes however and whenever they are packed: the folder Vemla/,
# the zip and the installer made again from the same programs under another umask, time zone and
# locale, at another time, equal the first ones; and no program or DLL carries the time it was
# linked (the PE header's time stamp is 0, or a commit's when SOURCE_DATE_EPOCH says so).
# Usage: reproducible_test.sh BUILD_WINDOWS_DIR
set -u
build=$(realpath "${1:?usage: reproducible_test.sh BUILD_WINDOWS_DIR}")
game=$build/game
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for tool in faketime cmake od cmp; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done
files=($(cd "$game" && ls vemla-*-windows-x64.zip vemla-*-windows-x64-setup.exe) Vemla/vemla.exe
  Vemla/vemla-headless.exe Vemla/SDL2.dll Vemla/COPYING.txt)
work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-windows-again.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The PE header's time stamp: 4 bytes at 8 past the header, whose place is at byte 60.
pe_time() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tu4 -j$((header + 8)) -N4 "$1" | tr -d ' '
}
# A link time is later than the last commit; SOURCE_DATE_EPOCH (a commit's time) is not.
commit_time=$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null || echo 0)
for program in "$game"/Vemla/*.exe "$game"/Vemla/*.dll; do
  stamp=$(pe_time "$program")
  ((stamp == 0 || stamp <= commit_time)) ||
    fail "$(basename "$program") carries the link time $(date -u -d "@$stamp" 2>/dev/null || echo "$stamp")"
done

(cd "$game" && cp --parents "${files[@]}" "$work/") || { echo "FAIL: $game lacks the Windows files"; exit 1; }
(cd "$game" && rm -rf Vemla "${files[0]}" "${files[1]}")
# faketime shifts the clock alone, not the times that stat reports of files.
(umask 077 && TZ=Pacific/Kiritimati LC_ALL=C NO_FAKE_STAT=1 faketime "+400 days" \
  cmake --build "$game" --target windows_packages) >"$work/build.log" 2>&1 ||
  { echo "FAIL: packing again failed: $(tail -n 20 "$work/build.log")"; exit 1; }
for again in "${files[@]}"; do
  if ! cmp -s "$work/$again" "$game/$again"; then
    fail "$again differs when packed again under another umask, at another time, zone and locale:"
    if command -v diffoscope >/dev/null; then
      diffoscope --no-progress "$work/$again" "$game/$again" | head -n 30
    else
      cmp "$work/$again" "$game/$again"
    fi
  fi
done

((failures == 0)) || exit 1
echo "PASS: the Windows programs carry no link time; Vemla/, the zip and the installer packed" \
  "again are the same bytes"
