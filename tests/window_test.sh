#!/usr/bin/env bash
# The real window under a virtual X server: typed keys give the picture that vemla-headless
# gives for the same keys, scaled as the window scales it (sharp, and with --integer at a
# whole-number scale), and quitting saves and exits 0. VEMLA_PICTURE names the vemla-picture
# tool, which draws the window's picture of a headless frame.
# Needs the Debian packages xvfb, xdotool and imagemagick.
set -u

headless=${1:?usage: window_test.sh VEMLA_HEADLESS VEMLA}
window=${2:-}

test_name=window
source "$(dirname "$0")/support/window_harness.sh"
start_xvfb 1280x1024

start_vemla

window_geometry
# As large as fits 1280x1024 at 4:3, with room for a title bar: 1252x939.
[ "$WIDTH" = 1252 ] && [ "$HEIGHT" = 939 ] || fail "window is ${WIDTH}x${HEIGHT}, expected 1252x939"

expect_picture title ""

type_keys "xab"
press Right
type_keys "c"
press KP_Down
expect_picture play "xab{Right}c{Kp2}"

# The clue keys, then the solution panel, which any key (Esc too) closes.
type_keys "++]"
expect_picture clues "xab{Right}c{Kp2}++]"
type_keys '\'
expect_picture solution 'xab{Right}c{Kp2}++]\'
press Escape
expect_picture panel-closed 'xab{Right}c{Kp2}++]\{Esc}'

press Escape
type_keys "y"
expect_picture farewell 'xab{Right}c{Kp2}++]\{Esc}{Esc}y'
# The text screen covers the same 4:3 rectangle as the 640x480 screens.
[ "$(picture_rect_of farewell)" = "$(picture_rect_of title)" ] ||
  fail "the farewell screen is $(picture_rect_of farewell), the title $(picture_rect_of title)"
kill -0 "$vemla_pid" 2>/dev/null || fail "vemla left before a key on the farewell screen"

press space
expect_exit 0 "a key on the farewell screen"
[ -f "$work/game/vemla8.sav" ] || fail "vemla8.sav was not written"
cmp "$work/game/vemla8.sav" "$work/headless/vemla8.sav" ||
  fail "vemla8.sav differs from the headless one after the same keys"

# The next start offers the saved game back; Continue shows the same letters, and typing goes on
# in the saved cell.
start_vemla
type_keys "x"
expect_picture continue-prompt "x"
type_keys "cd"
expect_picture continued "xcd"
press Escape
type_keys "n"
expect_picture farewell-2 "xcd{Esc}n"
press space
expect_exit 0 "a key on the second farewell screen"

# SIGINT is a close request: during play it asks to save, as Esc does; a second one at the
# question ends the program without saving.
rm -f "$work/game/vemla8.sav" "$work/headless/vemla8.sav"
start_vemla
type_keys "xq"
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

rules=()
second_ended() { ! kill -0 "$second_pid" 2>/dev/null; }

# A second game on the same progress file says so in a box and leaves with status 1, before it
# opens a window; the first plays on.
rm -f "$work/game/vemla8.sav"
start_vemla
(cd "$work/game" && exec "$window") >"$work/second.out" 2>&1 &
second_pid=$!
answer_box "a second game"
wait_for second_ended ||
  fail "the second game still runs $wait_limit s after its box was answered"
wait "$second_pid"
second_status=$?
[ "$second_status" = 1 ] || fail "the second game exited with $second_status, expected 1"
[ "$(cat "$work/second.out")" = "vemla: another game is playing with vemla8.sav in this folder; finish that one first" ] ||
  fail "the second game said: $(cat "$work/second.out")"
timeout "$wait_limit" xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
type_keys "xs"
expect_picture first-plays-on "xs"
press Escape
type_keys "n"
# The farewell takes only a key pressed once it shows.
expect_picture first-farewell "xs{Esc}n"
press space
expect_exit 0 "the first game, after the second was turned away"

# A progress file that cannot be read (reads of a process's memory at address 0 fail) is said in a
# box at the start and kept; the save goes beside it, and a box says where.
ln -s /proc/self/mem "$work/game/vemla8.sav"
start_vemla
answer_box "a file that cannot be read"
grep -q "vemla: vemla8.sav cannot be read (Input/output error)" "$work/vemla.out" ||
  fail "the start did not say that vemla8.sav cannot be read: $(cat "$work/vemla.out")"
timeout "$wait_limit" xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
expect_picture title-after-box ""
type_keys "xu"
press Escape
type_keys "y"
answer_box "where the game was saved"
timeout "$wait_limit" xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
expect_picture farewell-beside "xu{Esc}y"
press space
expect_exit 0 "a key on the farewell screen after a save beside the file"
[ "$(readlink "$work/game/vemla8.sav")" = /proc/self/mem ] || fail "the unreadable vemla8.sav was replaced"
beside=$(cd "$work/game" && ls vemla8-*.sav 2>/dev/null)
[ -n "$beside" ] || fail "no vemla8-YYYYMMDD-HHMMSS.sav beside the file: $(ls "$work/game")"
grep -q "vemla: the game was saved to $beside, beside vemla8.sav" "$work/vemla.out" ||
  fail "the end did not say where the game went: $(cat "$work/vemla.out")"
# The next start, with the file still unreadable, offers the game saved beside it; Return
# continues it, and it is that game the continue prompt offers.
start_vemla
answer_box "the newest game saved beside the file"
grep -q "vemla: vemla8.sav cannot be read (Input/output error) and is left as it is. The newest game saved beside it is $beside: continue that one?" "$work/vemla.out" ||
  fail "the start did not offer $beside: $(cat "$work/vemla.out")"
timeout "$wait_limit" xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
timeout "$wait_limit" xdotool type --delay 40 "x" || fail "xdotool type"
(cp "$work/game/$beside" "$work/headless/vemla8.sav") && expect_picture continue-beside "x"
kill -TERM "$vemla_pid"
expect_exit 0 "SIGTERM at the continue prompt of the game saved beside"
rm -f "$work/game/vemla8.sav" "$work/game/$beside" "$work/headless/vemla8.sav"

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

# Whole-number scales only, as the window was before: a 2x picture of 2x2 blocks, the text
# screen at 2x with square pixels, centred on black.
rm -f "$work/game/vemla8.sav" "$work/headless/vemla8.sav"
rules=(--integer)
start_vemla --integer --scale 2
window_geometry
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "--scale 2: the window is ${WIDTH}x${HEIGHT}"
type_keys "xq"
expect_picture integer-play "xq"
(cd "$work/headless" && "$headless" --keys "xq" --png "$work/integer-play.png") &&
  convert "$work/integer-play.png" -sample 200% "$work/integer-play.2x.png" ||
  fail "cannot make the 2x headless picture"
[ "$(compare -metric AE "$work/integer-play.2x.png" "$work/integer-play.window.png" null: 2>&1)" = 0 ] ||
  fail "--integer --scale 2: the window is not the headless picture in 2x2 blocks"
press Escape
type_keys "n"
expect_picture integer-farewell "xq{Esc}n"
[ "$(picture_rect_of integer-farewell)" = "1280x800 at 0,80" ] ||
  fail "--integer: the farewell screen is not a 2x band: $(cat "$work/integer-farewell.check")"
press space
expect_exit 0 "a key on the farewell screen with --integer"
[ -e "$settings_file" ] && fail "vemla.ini was written though the window was left as it was"

# The accelerated renderer (SDL's GPU renderer, Mesa's software rasteriser here) shows the same
# picture: the same scaler draws into its texture.
rules=()
start_vemla --renderer accelerated
expect_picture accelerated-title ""
kill -TERM "$vemla_pid"
expect_exit 0 "SIGTERM with the accelerated renderer"

# --save-dir: the progress file is read and written there, not in the current folder.
rules=()
mkdir -p "$work/saves"
rm -f "$work/game/vemla8.sav" "$work/headless/vemla8.sav"
start_vemla --save-dir "$work/saves"
type_keys "xs"
press Escape
type_keys "y"
expect_picture save-dir-farewell "xs{Esc}y"
press space
expect_exit 0 "a key on the farewell screen with --save-dir"
cmp "$work/saves/vemla8.sav" "$work/headless/vemla8.sav" ||
  fail "--save-dir: the saves folder has not the progress file of the same keys"
[ -e "$work/game/vemla8.sav" ] && fail "--save-dir: vemla8.sav was written in the current folder"
start_vemla --save-dir "$work/saves"
type_keys "x"
(cp "$work/saves/vemla8.sav" "$work/headless/") && expect_picture save-dir-continue "x"
kill -TERM "$vemla_pid"
expect_exit 0 "SIGTERM at the continue prompt"

echo "PASS: the window shows what vemla-headless shows, sharply scaled, with --integer and with the accelerated renderer (title, play, clues, solution, prompts, farewell at 4:3, the saved game continued), saves as it does (also in --save-dir), ends on a key, SIGINT and SIGTERM, and says in a box what the pictures cannot (a second game, a file it cannot read, no folder)"
