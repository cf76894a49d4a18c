#!/usr/bin/env bash
# The Windows vemla-headless.exe under wine gives the Linux build's frames, states and files byte
# for byte: every golden replay, run in a folder whose path has spaces and letters outside ASCII,
# then the Windows side of the save (a read-only file, a stale temp file) and the programs' DLLs.
# Usage: wine_headless_test.sh BUILD_WINDOWS_DIR NATIVE_VEMLA_HEADLESS
set -u
build=$(realpath "${1:?usage: wine_headless_test.sh BUILD_WINDOWS_DIR NATIVE_VEMLA_HEADLESS}")
native=$(realpath "${2:?usage: wine_headless_test.sh BUILD_WINDOWS_DIR NATIVE_VEMLA_HEADLESS}")
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
stage=$build/game/Vemla
exe=$stage/vemla-headless.exe
. "$here/wine-env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-wine-headless.XXXXXX")
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
# The starts that wine-exe made again, where wine failed before the game ran.
export VEMLA_WINE_RESTARTS=$work/restarts
: >"$VEMLA_WINE_RESTARTS"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for tool in wine wineboot wineserver x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/windows-test installs it)"; exit 1; }
done
[ -f "$exe" ] || { echo "FAIL: $exe is not built (scripts/windows-build)"; exit 1; }
wine_prefix "$wine_root/prefix" || exit 1
export WINEPREFIX=$wine_root/prefix
wine_up || exit 1

# The programs need no DLL but Windows' own and SDL2's: the C++ runtime is inside them.
allowed=" KERNEL32.dll msvcrt.dll SHELL32.dll USER32.dll ADVAPI32.dll "
for program in vemla-headless.exe vemla.exe; do
  dump=$(x86_64-w64-mingw32-objdump -p "$stage/$program")
  grep -q 'PE32+' <<<"$dump" || fail "$program is not a 64-bit program"
  want="(Windows CUI)"
  [ "$program" = vemla.exe ] && want="(Windows GUI)"
  grep -q "Subsystem.*$want" <<<"$dump" || fail "$program is not a $want program"
  for dll in $(awk '/DLL Name:/ { print $3 }' <<<"$dump"); do
    [[ $allowed == *" $dll "* ]] && continue
    [ "$program" = vemla.exe ] && [ "$dll" = SDL2.dll ] && continue
    fail "$program needs $dll"
  done
done

# vemla-headless.exe as a program that replay.sh can run like the Linux one.
cat >"$work/vemla-headless" <<EOF
#!/usr/bin/env bash
exec "$here/wine-exe" "$exe" "\$@"
EOF
chmod +x "$work/vemla-headless"

# Every golden replay, in a folder such as a player's "Mes documents" may be.
odd="$work/Dossier partagé — Ünïcødé 試験"
mkdir -p "$odd"
if ! golden=$(TMPDIR=$odd bash "$top/tests/golden_replay_test.sh" "$work/vemla-headless" 2>&1); then
  fail "golden replays under wine, in \"$odd\":"
  printf '%s\n' "$golden" | sed 's/^/  /'
else
  echo "ok   golden replays under wine: $(tail -n1 <<<"$golden")"
fi

# Output files and a keys file with such names, given relative to the game's folder.
for side in windows linux; do
  mkdir -p "$odd/$side"
  printf 'x{Right}SEAT{Esc}y\n' >"$odd/$side/touches ñ.keys"
done
(cd "$odd/windows" && "$here/wine-exe" "$exe" --keys-file "touches ñ.keys" --state "état ü.json" \
  --png "écran 1.png" --frames "images ü") >"$work/odd.out" 2>&1 ||
  fail "non-ASCII file names: vemla-headless.exe exited $?: $(cat "$work/odd.out")"
(cd "$odd/linux" && "$native" --keys-file "touches ñ.keys" --state "état ü.json" --png "écran 1.png" \
  --frames "images ü") || fail "the Linux vemla-headless failed on the same keys"
if diff -r "$odd/windows" "$odd/linux" >"$work/odd.diff"; then
  echo "ok   files with spaces and non-ASCII names: the same bytes as the Linux build's"
else
  fail "files with non-ASCII names differ from the Linux build's: $(head -c 600 "$work/odd.diff")"
fi
# An unknown key name in a non-ASCII argument comes back whole in the message.
message=$(cd "$odd/windows" && "$here/wine-exe" "$exe" --keys "{Ärger}" 2>&1)
[[ $message == *"Ärger"* ]] || fail "the message for --keys {Ärger} lost the name: $message"

# Windows' side of the save, in such a folder too.
save_case() {  # NAME KEYS [STATUS]: runs the keys in $odd/NAME, prints the state's error code
  local status=0
  (cd "$odd/$1" && "$here/wine-exe" "$exe" --keys "$2" --state state.json >/dev/null 2>&1) ||
    status=$?
  [ "$status" = "${3:-0}" ] || fail "$1: vemla-headless.exe exited $status, not ${3:-0}"
  sed -n 's/.*"error_code": \([0-9]*\).*/\1/p' "$odd/$1/state.json"
}
# A read-only progress file (the read-only attribute, as wine shows a file without write bits)
# stays as it was, and the game says it did not save: error 70, "Permission denied".
mkdir -p "$odd/read-only"
cp "$top/tests/golden/game_in_progress.sav" "$odd/read-only/vemla8.sav"
chmod a-w "$odd/read-only/vemla8.sav"
code=$(save_case read-only 'xcQ{Esc}y' 1)
[ "$code" = 70 ] || fail "saving over a read-only file gave error ${code:-none}, expected 70"
cmp -s "$odd/read-only/vemla8.sav" "$top/tests/golden/game_in_progress.sav" ||
  fail "the read-only progress file was changed"
[ "$(ls -A "$odd/read-only" | sort | tr '\n' ' ')" = "state.json vemla8.sav " ] ||
  fail "a refused save left: $(ls -A "$odd/read-only")"
# The new file a killed save left is swept at the start, and the player's own files beside the
# progress file are not; the saved bytes are the Linux build's.
for side in stale linux-stale; do
  mkdir -p "$odd/$side"
  cp "$top/tests/golden/game_in_progress.sav" "$odd/$side/vemla8.sav"
done
head -c 60 "$top/tests/golden/game_in_progress.sav" >"$odd/stale/vemla8.sav.saving-Ab12Cd.tmp"
printf 'the player'"'"'s' >"$odd/stale/vemla8.sav.Copy01.tmp"
code=$(save_case stale 'xcQ{Esc}y')
[ "$code" = 0 ] || fail "a save beside a stale temp file gave error $code"
(cd "$odd/linux-stale" && "$native" --keys 'xcQ{Esc}y' >/dev/null) || fail "the Linux save failed"
cmp -s "$odd/stale/vemla8.sav" "$odd/linux-stale/vemla8.sav" ||
  fail "the save beside a stale temp file differs from the Linux build's"
[ -e "$odd/stale/vemla8.sav.saving-Ab12Cd.tmp" ] &&
  fail "the stale temp file is still there after the save"
[ "$(cat "$odd/stale/vemla8.sav.Copy01.tmp" 2>/dev/null)" = "the player's" ] ||
  fail "the player's vemla8.sav.Copy01.tmp was swept"

# The exports: the .puz and .ipuz of a game in progress, read from a save folder with such a
# name, are the Linux build's bytes; the PDF, which needs cairo, is refused with a reason.
for side in exports-windows exports-linux; do
  mkdir -p "$odd/$side/partie ü"
  cp "$top/tests/golden/game_in_progress.sav" "$odd/$side/partie ü/vemla8.sav"
done
(cd "$odd/exports-windows" && "$here/wine-exe" "$exe" --save-dir "partie ü" \
  --export-puz "grille é.puz" --export-ipuz "grille é.ipuz") >"$work/exports.out" 2>&1 ||
  fail "exports: vemla-headless.exe exited $?: $(cat "$work/exports.out")"
(cd "$odd/exports-linux" && "$native" --save-dir "partie ü" --export-puz "grille é.puz" \
  --export-ipuz "grille é.ipuz") || fail "the Linux exports failed"
if diff -r "$odd/exports-windows" "$odd/exports-linux" >"$work/exports.diff"; then
  echo "ok   .puz and .ipuz exports: the same bytes as the Linux build's"
else
  fail "the exports differ from the Linux build's: $(head -c 600 "$work/exports.diff")"
fi
message=$(cd "$odd/exports-windows" && "$here/wine-exe" "$exe" --export-pdf "page é.pdf" 2>&1)
status=$?
[ "$status" = 1 ] && [[ $message == *"page é.pdf"*"no PDF"* ]] ||
  fail "--export-pdf exited $status: $message"
[ -e "$odd/exports-windows/page é.pdf" ] && fail "--export-pdf left a file"

echo "$(wc -l <"$VEMLA_WINE_RESTARTS") starts of wine's made again"
if ((failures)); then
  echo "FAIL: $failures problems with vemla-headless.exe under wine"
  exit 1
fi
echo "PASS: vemla-headless.exe under wine gives the Linux build's frames, states and files"
