#!/usr/bin/env bash
# The real window under a virtual X server: typed keys give the picture that vemla-headless
# gives for the same keys, at a whole-number scale, and quitting saves and exits 0.
# Needs the Debian packages xvfb, xdotool and imagemagick.
set -u

headless=${1:?usage: window_test.sh VEMLA_HEADLESS VEMLA}
window=${2:-}

skip() {
  # CI installs everything, so there a missing piece is a failure, not a skip.
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $1"
    exit 1
  fi
  echo "SKIP: $1"
  exit 77
}
[ -n "$window" ] || skip "vemla was not built (configured with VEMLA_WINDOW=OFF)"
for tool in Xvfb xdotool import convert compare timeout; do
  command -v "$tool" >/dev/null || skip "$tool is missing (apt-get install xvfb xdotool imagemagick)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-window.XXXXXX")
xvfb_pid=""
vemla_pid=""
cleanup() {
  [ -n "$vemla_pid" ] && kill "$vemla_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  # Keep the pictures for a look when the test fails.
  keep="${TMPDIR:-/tmp}/vemla-window-failure"
  rm -rf "$keep" && cp -r "$work" "$keep" && echo "pictures kept in $keep"
  exit 1
}

# A free display number from the server itself.
mkdir -p "$work/game" "$work/headless"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number within 10 s"
export DISPLAY=":$(head -n1 "$work/display")"

# Starts vemla in the game folder and waits for its window. Job control keeps SIGINT from being
# ignored in the background job, as a shell would otherwise do.
start_vemla() {
  set -m
  (cd "$work/game" && exec "$window") >"$work/vemla.out" 2>&1 &
  vemla_pid=$!
  set +m
  window_id=$(timeout 20 xdotool search --sync --pid "$vemla_pid" 2>/dev/null | head -n1)
  [ -n "$window_id" ] || fail "no window of vemla within 20 s: $(cat "$work/vemla.out")"
  timeout 10 xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
}

# Waits at most 10 s for vemla to end, and checks its exit status.
expect_exit() {
  local status=$1 after=$2 found
  for _ in $(seq 100); do
    kill -0 "$vemla_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$vemla_pid" 2>/dev/null && fail "vemla still runs 10 s after $after"
  wait "$vemla_pid"
  found=$?
  vemla_pid=""
  [ "$found" = "$status" ] || fail "vemla exited with $found after $after: $(cat "$work/vemla.out")"
}

start_vemla

eval "$(xdotool getwindowgeometry --shell "$window_id")"
# 1280x1024 fits the 640x480 picture twice over, and no more.
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x${HEIGHT}, expected 1280x960"

# Compares the window, brought down to 640x480, with the headless picture after KEYS (text-mode
# pictures are 640x400, centred on black). Retries while the window catches up with the keys.
expect_picture() {
  local name=$1 keys=$2 found="" tries
  (cd "$work/headless" && "$headless" --keys "$keys" --png "$work/$name.headless.png") ||
    fail "vemla-headless --keys '$keys' failed"
  convert "$work/$name.headless.png" -background black -gravity center -extent 640x480 \
    "$work/$name.expected.png" || fail "convert failed on the headless picture"
  for tries in $(seq 40); do
    if timeout 10 import -window "$window_id" "$work/$name.window.png" 2>/dev/null &&
      convert "$work/$name.window.png" -sample 640x480! "$work/$name.small.png"; then
      found=$(compare -metric AE "$work/$name.small.png" "$work/$name.expected.png" \
        "$work/$name.diff.png" 2>&1)
      [ "$found" = 0 ] && return 0
    fi
    sleep 0.25
  done
  fail "$name: after keys '$keys' the window differs from vemla-headless in ${found:-?} pixels" \
    "(see $name.diff.png)"
}

expect_picture title ""

timeout 10 xdotool type --delay 40 "xab" || fail "xdotool type"
timeout 10 xdotool key --delay 40 Right || fail "xdotool key"
timeout 10 xdotool type --delay 40 "c" || fail "xdotool type"
timeout 10 xdotool key --delay 40 KP_Down || fail "xdotool key"
expect_picture play "xab{Right}c{Kp2}"

# Sharp: every screen pixel is one of a 2x2 block of the same colour.
convert "$work/play.small.png" -sample 1280x960! "$work/play.big.png"
blocks=$(compare -metric AE "$work/play.big.png" "$work/play.window.png" null: 2>&1)
[ "$blocks" = 0 ] || fail "the window is not a sharp 2x scale of its picture ($blocks pixels off)"

# The clue keys, then the solution panel, which any key (Esc too) closes.
timeout 10 xdotool type --delay 40 "++]" || fail "xdotool type"
expect_picture clues "xab{Right}c{Kp2}++]"
timeout 10 xdotool type --delay 40 '\' || fail "xdotool type"
expect_picture solution 'xab{Right}c{Kp2}++]\'
timeout 10 xdotool key --delay 40 Escape || fail "xdotool key"
expect_picture panel-closed 'xab{Right}c{Kp2}++]\{Esc}'

timeout 10 xdotool key --delay 40 Escape || fail "xdotool key"
timeout 10 xdotool type --delay 40 "y" || fail "xdotool type"
expect_picture farewell 'xab{Right}c{Kp2}++]\{Esc}{Esc}y'
kill -0 "$vemla_pid" 2>/dev/null || fail "vemla left before a key on the farewell screen"

timeout 10 xdotool key space || fail "xdotool key"
expect_exit 0 "a key on the farewell screen"
[ -f "$work/game/vemla8.sav" ] || fail "vemla8.sav was not written"
cmp "$work/game/vemla8.sav" "$work/headless/vemla8.sav" ||
  fail "vemla8.sav differs from the headless one after the same keys"

# The next start offers the saved game back; Continue shows the same letters, and typing goes on
# in the saved cell.
start_vemla
timeout 10 xdotool type --delay 40 "x" || fail "xdotool type"
expect_picture continue-prompt "x"
timeout 10 xdotool type --delay 40 "cd" || fail "xdotool type"
expect_picture continued "xcd"
timeout 10 xdotool key --delay 40 Escape || fail "xdotool key"
timeout 10 xdotool type --delay 40 "n" || fail "xdotool type"
expect_picture farewell-2 "xcd{Esc}n"
timeout 10 xdotool key space || fail "xdotool key"
expect_exit 0 "a key on the second farewell screen"

# SIGINT is a close request: during play it asks to save, as Esc does; a second one at the
# question ends the program without saving.
rm -f "$work/game/vemla8.sav" "$work/headless/vemla8.sav"
start_vemla
timeout 10 xdotool type --delay 40 "xq" || fail "xdotool type"
expect_picture play-q "xq"
kill -INT "$vemla_pid"
expect_picture save-prompt "xq{Close}"
kill -INT "$vemla_pid"
expect_exit 0 "a second SIGINT at the save prompt"
[ -f "$work/game/vemla8.sav" ] && fail "vemla8.sav was written after closing at the save prompt"

# SIGTERM too; on the title screen it ends the program at once.
start_vemla
expect_picture title ""
kill -TERM "$vemla_pid"
expect_exit 0 "SIGTERM on the title screen"

# A message box of vemla's: a window of another class than the game's window (the box has none)
# and not the root window. Waits for one, answers it with Return, and waits for it to go.
answer_box() {
  local what=$1 w box="" others
  for _ in $(seq 100); do
    others=" $(xdotool search --maxdepth 0 --classname '' 2>/dev/null | tr '\n' ' ') "
    others+="$(xdotool search --class vemla 2>/dev/null | tr '\n' ' ') "
    for w in $(xdotool search --classname '' 2>/dev/null); do
      if [[ "$others" != *" $w "* ]]; then
        box=$w
        break 2
      fi
    done
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box for $what within 10 s: $(cat "$work/vemla.out" "$work/second.out" 2>/dev/null)"
  timeout 10 xdotool windowfocus "$box" || fail "cannot focus the box for $what"
  sleep 0.2
  timeout 10 xdotool key Return || fail "xdotool key"
  for _ in $(seq 100); do
    xdotool getwindowgeometry "$box" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the box for $what is still there 10 s after Return"
}

# A second game on the same progress file says so in a box and leaves with status 1, before it
# opens a window; the first plays on.
rm -f "$work/game/vemla8.sav"
start_vemla
(cd "$work/game" && exec "$window") >"$work/second.out" 2>&1 &
second_pid=$!
answer_box "a second game"
for _ in $(seq 100); do
  kill -0 "$second_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$second_pid" 2>/dev/null && fail "the second game still runs after its box was answered"
wait "$second_pid"
second_status=$?
[ "$second_status" = 1 ] || fail "the second game exited with $second_status, expected 1"
[ "$(cat "$work/second.out")" = "vemla: another game is playing with vemla8.sav in this folder; finish that one first" ] ||
  fail "the second game said: $(cat "$work/second.out")"
timeout 10 xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
timeout 10 xdotool type --delay 40 "xs" || fail "xdotool type"
expect_picture first-plays-on "xs"
timeout 10 xdotool key --delay 40 Escape || fail "xdotool key"
timeout 10 xdotool type --delay 40 "n" || fail "xdotool type"
timeout 10 xdotool key --delay 40 space || fail "xdotool key"
expect_exit 0 "the first game, after the second was turned away"

# A progress file that cannot be read (reads of a process's memory at address 0 fail) is said in a
# box at the start and kept; the save goes beside it, and a box says where.
ln -s /proc/self/mem "$work/game/vemla8.sav"
start_vemla
answer_box "a file that cannot be read"
grep -q "vemla: vemla8.sav cannot be read (Input/output error)" "$work/vemla.out" ||
  fail "the start did not say that vemla8.sav cannot be read: $(cat "$work/vemla.out")"
timeout 10 xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
expect_picture title-after-box ""
timeout 10 xdotool type --delay 40 "xu" || fail "xdotool type"
timeout 10 xdotool key --delay 40 Escape || fail "xdotool key"
timeout 10 xdotool type --delay 40 "y" || fail "xdotool type"
answer_box "where the game was saved"
timeout 10 xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
expect_picture farewell-beside "xu{Esc}y"
timeout 10 xdotool key space || fail "xdotool key"
expect_exit 0 "a key on the farewell screen after a save beside the file"
[ "$(readlink "$work/game/vemla8.sav")" = /proc/self/mem ] || fail "the unreadable vemla8.sav was replaced"
beside=$(cd "$work/game" && ls vemla8-*.sav 2>/dev/null)
[ -n "$beside" ] || fail "no vemla8-YYYYMMDD-HHMMSS.sav beside the file: $(ls "$work/game")"
grep -q "vemla: the game was saved to $beside, beside vemla8.sav" "$work/vemla.out" ||
  fail "the end did not say where the game went: $(cat "$work/vemla.out")"
rm -f "$work/game/vemla8.sav" "$work/game/$beside"

# The menu's launcher found no folder: the game shows why in a box and ends with status 1.
(cd "$work/game" && VEMLA_LAUNCH_PROBLEM="no folder for the game's files" exec "$window") \
  >"$work/second.out" 2>&1 &
second_pid=$!
answer_box "the launcher's problem"
wait "$second_pid"
second_status=$?
[ "$second_status" = 1 ] || fail "with a launcher's problem vemla exited with $second_status"
[ "$(cat "$work/second.out")" = "vemla: no folder for the game's files" ] ||
  fail "with a launcher's problem vemla said: $(cat "$work/second.out")"
[ -z "$(ls "$work/game")" ] || fail "with a launcher's problem vemla wrote: $(ls "$work/game")"

# Without a display: one line that names the problem and the headless tool, and status 1; also
# when SDL is left to choose its driver, where it would fall back to drawing off screen.
# (A runtime folder of its own keeps the Wayland library's own complaint about a missing one out.)
mkdir -m 700 "$work/runtime"
for driver in x11 ""; do
  message=$(cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" \
    SDL_VIDEODRIVER="$driver" timeout 20 "$window" 2>&1)
  status=$?
  [ "$status" = 1 ] ||
    fail "without a display (SDL_VIDEODRIVER='$driver') vemla exited with $status, expected 1: $message"
  [ "$(printf '%s\n' "$message" | wc -l)" = 1 ] && [[ "$message" == *vemla-headless* ]] ||
    fail "without a display (SDL_VIDEODRIVER='$driver') vemla said: $message"
done

echo "PASS: the window shows what vemla-headless shows (title, play, clues, solution, prompts, farewell, the saved game continued), saves as it does, ends on a key, SIGINT and SIGTERM, and says in a box what the pictures cannot (a second game, a file it cannot read, no folder)"
