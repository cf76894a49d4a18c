#!/usr/bin/env bash
# vemla.exe under wine on a virtual X server: the window shows what vemla-headless shows for the
# same keys (title, play, clues, solution, farewell) at a whole-number scale, takes keys through
# SDL, saves the bytes that vemla-headless saves, continues that game on the next start (while a
# second game on its progress file is turned away), keeps the letters on the screen when the desktop
# session ends, saves in the data folder when its own refuses, keeps its saved game in
# %APPDATA%\vemla without --save-dir (its settings too), and shows its errors in a message box.
# Usage: wine_window_test.sh BUILD_WINDOWS_DIR NATIVE_VEMLA_HEADLESS
set -u
build=$(realpath "${1:?usage: wine_window_test.sh BUILD_WINDOWS_DIR NATIVE_VEMLA_HEADLESS}")
headless=$(realpath "${2:?usage: wine_window_test.sh BUILD_WINDOWS_DIR NATIVE_VEMLA_HEADLESS}")
here=$(cd "$(dirname "$0")" && pwd)
window=$build/game/Vemla/vemla.exe
. "$here/wine-env.sh"

for tool in wine Xvfb xdotool import convert compare timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/windows-test installs it)"; exit 1; }
done
[ -f "$window" ] || { echo "FAIL: $window is not built (scripts/windows-build)"; exit 1; }
wine_prefix "$wine_root/prefix" || exit 1
export WINEPREFIX=$wine_root/prefix

work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-wine-window.XXXXXX")
xvfb_pid=""
vemla_pid=""
cleanup() {
  [ -n "$vemla_pid" ] && kill "$vemla_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  # Keep the pictures for a look, in a folder of this run's own.
  local keep
  keep=$(mktemp -d "${TMPDIR:-/tmp}/vemla-wine-window-failure.XXXXXX") && cp -r "$work/." "$keep" &&
    echo "FAIL: $* (pictures kept in $keep)" || echo "FAIL: $* (the pictures could not be kept)"
  exit 1
}

mkdir -p "$work/game" "$work/headless"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_named() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
wait_for display_named || fail "Xvfb gave no display number within $wait_limit s"
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
# The server's services (the desktop among them) start on this display.
wine_up || fail "wine did not start"

# Starts vemla.exe in the game folder (or in $start_in), playing with the progress file there
# (or, with data_folder=yes, with the one in %APPDATA%\vemla), and waits for its window, found by
# its title (the process behind it is wine's, not the shell's child). A 2x window of whole-number
# scales, so that the window brought down to 640x480 is the headless picture.
start_vemla() {
  local folder=(--save-dir .)
  [ "${data_folder:-}" = yes ] && folder=()
  (cd "${start_in:-$work/game}" && exec wine "$window" --integer --scale 2 "${folder[@]}" "$@") \
    >"$work/vemla.out" 2>&1 &
  vemla_pid=$!
  wait_for window_or_end ||
    fail "no window of vemla.exe within $wait_limit s: $(cat "$work/vemla.out")"
  if [ -z "$window_id" ]; then
    wait "$vemla_pid"
    fail "vemla.exe ended with status $? before it showed a window: $(cat "$work/vemla.out")"
  fi
  timeout "$wait_limit" xdotool windowfocus --sync "$window_id" ||
    fail "the window did not take the focus within $wait_limit s"
}
vemla_ended() { ! kill -0 "$vemla_pid" 2>/dev/null; }
# The window (window_id), found by its title, or the end of wine's process.
window_or_end() {
  window_id=$(xdotool search --name '^Vemla$' 2>/dev/null | head -n1)
  [ -n "$window_id" ] || vemla_ended
}

expect_exit() {
  local status=$1 after=$2 found
  wait_for vemla_ended || fail "vemla.exe still runs $wait_limit s after $after"
  wait "$vemla_pid"
  found=$?
  vemla_pid=""
  [ "$found" = "$status" ] || fail "vemla.exe exited with $found after $after: $(cat "$work/vemla.out")"
}

# Compares the window, brought down to 640x480, with the headless picture after KEYS (text-mode
# pictures are 640x400, centred on black); retries while the window catches up with the keys.
expect_picture() {
  local name=$1 keys=$2 found="" tries
  (cd "$work/headless" && "$headless" --keys "$keys" --png "$work/$name.headless.png") ||
    fail "vemla-headless --keys '$keys' failed"
  convert "$work/$name.headless.png" -background black -gravity center -extent 640x480 \
    "$work/$name.expected.png" || fail "convert failed on the headless picture"
  wait_for shows_expected "$name" ||
    fail "$name: after keys '$keys' the window differs from vemla-headless in ${found:-?} pixels" \
      "for $wait_limit s (see $name.diff.png)"
}
# The window, brought down to 640x480, is NAME.expected.png; sets found to the pixels that differ.
shows_expected() {
  timeout "$wait_limit" import -window "$window_id" "$work/$1.window.png" 2>/dev/null &&
    convert "$work/$1.window.png" -sample 640x480! "$work/$1.small.png" || return 1
  found=$(compare -metric AE "$work/$1.small.png" "$work/$1.expected.png" "$work/$1.diff.png" 2>&1)
  [ "$found" = 0 ]
}
type_keys() { timeout "$wait_limit" xdotool type --delay 60 "$1" || fail "xdotool type $1"; }
press() { timeout "$wait_limit" xdotool key --delay 60 "$@" || fail "xdotool key $*"; }

start_vemla
eval "$(xdotool getwindowgeometry --shell "$window_id")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x${HEIGHT}, expected 1280x960"
expect_picture title ""

type_keys "xab"
press Right
type_keys "c"
press KP_Down
expect_picture play "xab{Right}c{Kp2}"
# Sharp: every screen pixel is one of a 2x2 block of the same colour.
convert "$work/play.small.png" -sample 1280x960! "$work/play.big.png"
blocks=$(compare -metric AE "$work/play.big.png" "$work/play.window.png" null: 2>&1)
[ "$blocks" = 0 ] || fail "the window is not a sharp 2x scale of its picture ($blocks pixels off)"

type_keys "++]"
expect_picture clues "xab{Right}c{Kp2}++]"
type_keys '\'
expect_picture solution 'xab{Right}c{Kp2}++]\'
press Escape
expect_picture panel-closed 'xab{Right}c{Kp2}++]\{Esc}'
press Escape
type_keys "y"
expect_picture farewell 'xab{Right}c{Kp2}++]\{Esc}{Esc}y'
press space
expect_exit 0 "a key on the farewell screen"
[ -f "$work/game/vemla8.sav" ] || fail "vemla8.sav was not written in the folder vemla.exe ran in"
cmp "$work/game/vemla8.sav" "$work/headless/vemla8.sav" ||
  fail "vemla8.sav differs from the headless one after the same keys"
[ "$(ls -A "$work/game")" = vemla8.sav ] || fail "the save left more than vemla8.sav: $(ls -A "$work/game")"

# The next start offers the saved game back, and Continue goes on from it.
start_vemla
type_keys "x"
expect_picture continue-prompt "x"
type_keys "cd"
expect_picture continued "xcd"
# A second game on the same progress file while this one plays is turned away at once, and
# leaves the file as it is: the claim is a named mutex of the folder, which every process sees.
cp "$work/game/vemla8.sav" "$work/before.sav"
second=$(cd "$work/game" && "$here/wine-exe" "$build/game/Vemla/vemla-headless.exe" \
  --keys 'xRZ{Esc}y' 2>&1)
status=$?
[ "$status" = 1 ] && [[ $second == *"another game is playing with vemla8.sav in this folder"* ]] ||
  fail "a second game beside the window exited $status and said: $second"
cmp -s "$work/game/vemla8.sav" "$work/before.sav" || fail "the second game changed vemla8.sav"
# Closing the window during play (Alt+F4, which Windows turns into a close request) asks to
# save, as Esc does.
press alt+F4
expect_picture save-prompt "xcd{Close}"
type_keys "n"
expect_picture farewell-2 "xcd{Close}n"
press space
expect_exit 0 "a key on the second farewell screen"

# The end of the desktop session (wineboot sends its messages as Windows does) keeps the letters
# on the screen in vemla8-unsaved.sav before the program is ended, and leaves vemla8.sav.
cp "$work/game/vemla8.sav" "$work/before.sav"
start_vemla
type_keys "xcQ"
expect_picture session-play "xcQ"
timeout "$wait_limit" wine wineboot --end-session >/dev/null 2>&1 || fail "wineboot --end-session failed"
wait_for vemla_ended || fail "vemla.exe still runs $wait_limit s after the session's end"
wait "$vemla_pid"
vemla_pid=""
rm -rf "$work/replay" && cp -r "$work/headless" "$work/replay" &&
  (cd "$work/replay" && "$headless" --keys "xcQ{Esc}y") || fail "vemla-headless failed"
cmp -s "$work/game/vemla8-unsaved.sav" "$work/replay/vemla8.sav" ||
  fail "the session's end did not keep the letters on the screen: $(ls -A "$work/game"; cat "$work/vemla.out")"
cmp -s "$work/game/vemla8.sav" "$work/before.sav" || fail "the session's end changed vemla8.sav"
rm "$work/game/vemla8-unsaved.sav"

# A save that fails (a folder under the progress file's name) says why in a box that offers the
# player's data folder, %APPDATA%\vemla; the game goes there, and a box says where.
find_box() {
  box=$(xdotool search --onlyvisible --name '^Vemla$' 2>/dev/null | grep -vx "$window_id" | head -n1)
  [ -n "$box" ]
}
box_gone() { ! xdotool getwindowgeometry "$box" >/dev/null 2>&1; }
answer_box() {
  local box=""
  wait_for find_box || fail "no message box for $1 within $wait_limit s: $(cat "$work/vemla.out")"
  timeout "$wait_limit" xdotool windowfocus --sync "$box" ||
    fail "the box for $1 did not take the focus within $wait_limit s"
  press Return
  wait_for box_gone || fail "the box for $1 is still there $wait_limit s after Return"
}
# The prefix outlives the test: its data folder goes first, so that the game goes in as the
# progress file there, not beside an earlier run's.
appdata=$(wine_folder APPDATA) || fail "no %APPDATA% folder in wine's prefix: $appdata"
[ -d "$appdata" ] || fail "no %APPDATA% folder in wine's prefix: '$appdata'"
rm -rf "$appdata/vemla"
mv "$work/game/vemla8.sav" "$work/before.sav"
mkdir "$work/game/vemla8.sav"
start_vemla
type_keys "xW"
press Escape
type_keys "y"
press space
answer_box "the failed save"
grep -q "the game was not saved to vemla8.sav: .*Save it in your data folder, .*vemla, instead?" \
  "$work/vemla.out" || fail "the box did not say why or offer the data folder: $(cat "$work/vemla.out")"
answer_box "where the game went"
saved_to=$(sed -n 's/^vemla: the game was saved to \(.*vemla8\.sav\);.*/\1/p' "$work/vemla.out")
[ -n "$saved_to" ] || fail "the last box did not say where the game went: $(cat "$work/vemla.out")"
rm -rf "$work/replay" && mkdir "$work/replay" &&
  (cd "$work/replay" && "$headless" --keys "xW{Esc}y") || fail "vemla-headless failed"
[ "$(winepath -u "$saved_to" 2>/dev/null)" = "$appdata/vemla/vemla8.sav" ] ||
  fail "the game went to $saved_to, not to %APPDATA%\\vemla"
cmp -s "$appdata/vemla/vemla8.sav" "$work/replay/vemla8.sav" || fail "$saved_to does not hold the game"
timeout "$wait_limit" xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
press space
expect_exit 0 "a key on the farewell screen after the save in the data folder"
rmdir "$work/game/vemla8.sav" && mv "$work/before.sav" "$work/game/vemla8.sav"

# Without --save-dir the game keeps its saved game in %APPDATA%\vemla, whatever folder it is
# started in: a game saved from one folder is offered back in another.
rm -f "$appdata/vemla/vemla8.sav"
mkdir -p "$work/one" "$work/other"
rm -f "$work/headless/vemla8.sav"
data_folder=yes start_in=$work/one start_vemla
type_keys "xq"
press Escape
type_keys "y"
expect_picture data-folder-farewell "xq{Esc}y"
press space
expect_exit 0 "a key on the farewell screen"
cmp -s "$appdata/vemla/vemla8.sav" "$work/headless/vemla8.sav" ||
  fail "no save of the same keys in %APPDATA%\\vemla: $(ls -A "$appdata/vemla" 2>&1)"
[ -z "$(ls -A "$work/one")" ] || fail "the game saved in the folder it started in: $(ls -A "$work/one")"
data_folder=yes start_in=$work/other start_vemla
type_keys "x"
expect_picture data-folder-offered "x"
type_keys "r"
press Escape
type_keys "n"
press space
expect_exit 0 "a key on the farewell screen"
rm -f "$appdata/vemla/vemla8.sav"
# The window's settings are kept there too, in vemla.ini: a window resized by hand is remembered.
rm -f "$appdata/vemla/vemla.ini"
data_folder=yes start_in=$work/one start_vemla
timeout "$wait_limit" xdotool windowsize "$window_id" 800 600 || fail "xdotool windowsize"
for _ in $(seq 600); do
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
  [ "${WIDTH}x${HEIGHT}" = 800x600 ] && break
  sleep 0.1
done
[ "${WIDTH}x${HEIGHT}" = 800x600 ] || fail "the window is ${WIDTH}x${HEIGHT} 60 s after a resize to 800x600"
# The game has seen the new size once it draws its 1x picture in the middle of it.
(cd "$work/headless" && "$headless" --png "$work/resized.headless.png") || fail "vemla-headless failed"
found=""
for _ in $(seq 240); do
  if timeout "$wait_limit" import -window "$window_id" "$work/resized.window.png" 2>/dev/null &&
    convert "$work/resized.window.png" -crop 640x480+80+60 +repage "$work/resized.middle.png"; then
    found=$(compare -metric AE "$work/resized.middle.png" "$work/resized.headless.png" null: 2>&1)
    [ "$found" = 0 ] && break
  fi
  sleep 0.25
done
[ "$found" = 0 ] || fail "60 s after a resize to 800x600 the window shows no 1x title in its middle"
timeout "$wait_limit" xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
press alt+F4
expect_exit 0 "closing the window on the title screen"
grep -qx 'width=800' "$appdata/vemla/vemla.ini" && grep -qx 'height=600' "$appdata/vemla/vemla.ini" ||
  fail "%APPDATA%\\vemla\\vemla.ini after a resize to 800x600: $(cat "$appdata/vemla/vemla.ini" 2>&1)"
rm -f "$appdata/vemla/vemla.ini"

# An error before the game starts comes in a message box (vemla.exe has no console), and the
# program ends with status 1 once the player closes it.
(cd "$work/game" && SDL_VIDEODRIVER=no-such-driver exec wine "$window") >"$work/vemla.out" 2>&1 &
vemla_pid=$!
box=$(timeout "$wait_limit" xdotool search --sync --name '^Vemla$' 2>/dev/null | head -n1)
[ -n "$box" ] ||
  fail "no message box within $wait_limit s when SDL cannot start: $(cat "$work/vemla.out")"
kill -0 "$vemla_pid" 2>/dev/null || fail "vemla.exe ended without waiting for its message box"
timeout "$wait_limit" import -window "$box" "$work/message-box.png" 2>/dev/null
timeout "$wait_limit" xdotool windowfocus --sync "$box" ||
  fail "the message box did not take the focus within $wait_limit s"
press Return
expect_exit 1 "closing the message box"
grep -q 'cannot open a window.*vemla-headless' "$work/vemla.out" ||
  fail "the error was not also on standard error: $(cat "$work/vemla.out")"

echo "PASS: vemla.exe under wine shows what vemla-headless shows, takes keys, saves the same bytes," \
  "continues the saved game, turns a second game away, asks to save on close, keeps the letters" \
  "when the session ends, saves in the data folder when its own refuses, and shows its errors in" \
  "a message box"
