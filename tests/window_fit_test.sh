#!/usr/bin/env bash
# The window on every player's screen, under virtual X servers of 1366x768, 1920x1080 and
# 3840x2160: it opens as large as fits at 4:3 and its picture covers at least 85% of the height,
# and with --integer at the whole-number size of the picture it shows,
# sharp (every window pixel inside a screen pixel has that pixel's colour); the text screen
# covers the same rectangle; a window resized to 1500x800 fills its height; Alt+Enter shows the
# whole picture fullscreen and a second one brings the window back pixel for pixel, without and
# with a window manager (openbox); the size and fullscreen are kept between runs, and no window
# is smaller than the 640x480 screen, however it was resized.
# Needs the Debian packages xvfb, xdotool, x11-utils, imagemagick and openbox.
set -u

headless=${1:?usage: window_fit_test.sh VEMLA_HEADLESS VEMLA}
window=${2:-}
test_name=window-fit
source "$(dirname "$0")/support/window_harness.sh"
command -v openbox >/dev/null || skip "openbox is missing (apt-get install openbox)"

# check_fit NAME: the picture of NAME is 4:3 within one pixel and at least 85% of the screen's
# height (a virtual X server has no panels: its usable height is the screen's).
check_fit() {
  local rect width height
  rect=$(picture_rect_of "$1")
  width=${rect%%x*}
  height=${rect#*x}
  height=${height%% *}
  [ $((width * 3 - height * 4)) -le 3 ] && [ $((height * 4 - width * 3)) -le 3 ] ||
    fail "$1 on $screen_size: the picture $rect is not 4:3"
  [ $((height * 100)) -ge $((${screen_size#*x} * 85)) ] ||
    fail "$1 on $screen_size: the picture $rect covers less than 85% of the height"
}

# quit_without_saving NAME KEYS: Esc and N after KEYS, and a key on the farewell screen once it
# shows (a key typed before it is not the farewell's).
quit_without_saving() {
  press Escape
  type_keys "n"
  expect_picture "$1" "$2{Esc}n"
  press space
  expect_exit 0 "quitting"
}

# toggle_fullscreen_twice NAME KEYS: Alt+Enter shows the whole picture over the whole screen,
# and a second one gives back the same window, where it was, pixel for pixel.
toggle_fullscreen_twice() {
  local name=$1 keys=$2 before
  window_geometry
  before="${WIDTH}x${HEIGHT}+${X}+${Y}"
  timeout "$wait_limit" import -window "$window_id" "$work/$name.before.png" || fail "import"
  press alt+Return
  expect_window_size "$screen_size" "fullscreen after Alt+Enter"
  expect_picture "$name-fullscreen" "$keys" root
  [ "$(picture_rect_of "$name-fullscreen")" = "$fullscreen_rect" ] ||
    fail "$name: fullscreen shows $(picture_rect_of "$name-fullscreen"), not $fullscreen_rect"
  press alt+Return
  expect_window_size "${before%%+*}" "back from fullscreen"
  window_geometry
  [ "${WIDTH}x${HEIGHT}+${X}+${Y}" = "$before" ] ||
    fail "$name: the window was $before, back from fullscreen it is ${WIDTH}x${HEIGHT}+${X}+${Y}"
  wait_for same_as_before "$name" ||
    fail "$name: back from fullscreen the window differs in ${found:-?} pixels after $wait_limit s"
}
same_as_before() {
  timeout "$wait_limit" import -window "$window_id" "$work/$1.after.png" || return 1
  found=$(compare -metric AE "$work/$1.before.png" "$work/$1.after.png" null: 2>&1)
  [ "$found" = 0 ]
}

# Each screen: the window's size, the picture's rectangle when fullscreen, and the window of
# --integer.
for case in 1366x768:972x729:1024x768+171+0:640x480 1920x1080:1368x1026:1440x1080+240+0:1280x960 \
  3840x2160:2736x2052:2880x2160+480+0:2560x1920; do
  IFS=: read -r screen expected_window fullscreen_rect integer_window <<<"$case"
  fullscreen_rect="${fullscreen_rect%%+*} at $(echo "${fullscreen_rect#*+}" | tr + ,)"
  start_xvfb "$screen"
  rm -f "$work/game/vemla8.sav" "$work/headless/vemla8.sav" "$settings_file"
  start_vemla
  expect_window_size "$expected_window" "as large as fits $screen"
  expect_picture "title-$screen" ""
  check_fit "title-$screen"
  type_keys "xs"
  press Right
  type_keys "e"
  expect_picture "play-$screen" "xs{Right}e"
  [ "$screen" = 1366x768 ] && toggle_fullscreen_twice "no-manager-$screen" "xs{Right}e"
  press Escape
  type_keys "n"
  expect_picture "farewell-$screen" "xs{Right}e{Esc}n"
  [ "$(picture_rect_of "farewell-$screen")" = "$(picture_rect_of "title-$screen")" ] ||
    fail "on $screen the farewell is $(picture_rect_of "farewell-$screen"), the title" \
      "$(picture_rect_of "title-$screen")"
  press space
  expect_exit 0 "a key on the farewell screen on $screen"
  [ -e "$settings_file" ] && fail "on $screen the settings were written, with nothing changed"

  rules=(--integer)
  start_vemla --integer
  expect_window_size "$integer_window" "--integer on $screen"
  expect_picture "integer-$screen" ""
  [ "$(picture_rect_of "integer-$screen")" = "$integer_window at 0,0" ] ||
    fail "--integer on $screen: the picture is $(picture_rect_of "integer-$screen") in the window"
  kill -TERM "$vemla_pid"
  expect_exit 0 "SIGTERM"
  rules=()

  if [ "$screen" = 1366x768 ]; then
    # --square-pixels: the text screen in a band across the 4:3 picture.
    rules=(--square-pixels)
    start_vemla --square-pixels
    type_keys "x"
    press Escape
    type_keys "n"
    expect_picture square-farewell "x{Esc}n"
    [ "$(picture_rect_of square-farewell)" = "972x608 at 0,60" ] ||
      fail "--square-pixels: the farewell is $(picture_rect_of square-farewell)"
    press space
    expect_exit 0 "a key on the farewell screen with --square-pixels"
    rules=()

    # --fullscreen without a window manager: the whole screen from the start.
    start_vemla --fullscreen
    expect_window_size 1366x768 "--fullscreen"
    expect_picture fullscreen-start "" root
    kill -TERM "$vemla_pid"
    expect_exit 0 "SIGTERM"
  fi

  if [ "$screen" = 1920x1080 ]; then
    # Resized to 1500x800, the picture fills the height; the size is kept for the next run.
    start_vemla
    timeout "$wait_limit" xdotool windowsize --sync "$window_id" 1500 800 || fail "xdotool windowsize"
    expect_window_size 1500x800 "resized"
    expect_picture resized ""
    [ "$(picture_rect_of resized)" = "1067x800 at 216,0" ] ||
      fail "resized to 1500x800, the picture is $(picture_rect_of resized)"
    kill -TERM "$vemla_pid"
    expect_exit 0 "SIGTERM on the title screen"
    grep -qx 'width=1500' "$settings_file" && grep -qx 'height=800' "$settings_file" &&
      ! grep -q '^fullscreen' "$settings_file" ||
      fail "after a resize to 1500x800 vemla.ini holds: $(cat "$settings_file" 2>&1)"
    start_vemla
    expect_window_size 1500x800 "the size kept from the last run"
    # Fullscreen when the game ends: kept, with the window's own size.
    press alt+Return
    expect_window_size 1920x1080 "fullscreen"
    kill -TERM "$vemla_pid"
    expect_exit 0 "SIGTERM"
    grep -qx 'fullscreen=1' "$settings_file" && grep -qx 'width=1500' "$settings_file" ||
      fail "after fullscreen vemla.ini holds: $(cat "$settings_file")"
    start_vemla
    expect_window_size 1920x1080 "fullscreen kept from the last run"
    press alt+Return
    expect_window_size 1500x800 "out of fullscreen, the size kept from the last run"
    kill -TERM "$vemla_pid"
    expect_exit 0 "SIGTERM"
    grep -qx 'fullscreen=0' "$settings_file" || fail "vemla.ini holds: $(cat "$settings_file")"
    # Options on the command line win over the file, and are not kept.
    start_vemla --scale 1
    expect_window_size 640x480 "--scale 1 over the kept 1500x800"
    kill -TERM "$vemla_pid"
    expect_exit 0 "SIGTERM"
    grep -qx 'width=1500' "$settings_file" || fail "--scale 1 changed vemla.ini: $(cat "$settings_file")"
    # A damaged file: one line on standard error, and the window as if there were none.
    # Made smaller than the screen by hand (no window manager holds it back): not kept so.
    start_vemla
    timeout "$wait_limit" xdotool windowsize "$window_id" 500 300 || fail "xdotool windowsize"
    expect_window_size 500x300 "made smaller by hand"
    kill -TERM "$vemla_pid"
    expect_exit 0 "SIGTERM"
    grep -qx 'width=640' "$settings_file" && grep -qx 'height=480' "$settings_file" ||
      fail "after a resize to 500x300 vemla.ini holds: $(cat "$settings_file")"
    # A size below the screen's in the file, written by hand: the window as large as fits.
    printf 'width=500\nheight=300\n' >"$settings_file"
    start_vemla
    expect_window_size 1368x1026 "a remembered 500x300"
    kill -TERM "$vemla_pid"
    expect_exit 0 "SIGTERM"
    printf 'fullscreen=1\nwidth=huge\nheight=800\n' >"$settings_file"
    start_vemla
    expect_window_size 1368x1026 "a damaged vemla.ini is ignored"
    kill -TERM "$vemla_pid"
    expect_exit 0 "SIGTERM"
    [ "$(cat "$work/vemla.out")" = "vemla: ignoring the window's settings in $settings_file: line 2 has a width that is not a number from 100 to 16384" ] ||
      fail "with a damaged vemla.ini vemla said: $(cat "$work/vemla.out")"
    rm -f "$settings_file"
  fi
done

# With a window manager: the same toggle, and --fullscreen.
start_xvfb 1366x768
fullscreen_rect="1024x768 at 171,0"
# openbox names itself the window manager early in its start; a window mapped while it still
# starts can be read into openbox's own event queue and left there, unmanaged and unmapped, until
# another event comes. The game starts once openbox runs its start-up command, the last thing it
# does before it waits for events.
openbox --startup "touch $(printf %q "$work/openbox-started")" >"$work/openbox.log" 2>&1 &
extra_pids=$!
manager_running() {
  [ -e "$work/openbox-started" ] &&
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wait_for manager_running || fail "openbox did not start within $wait_limit s: $(cat "$work/openbox.log")"
start_vemla
type_keys "xa"
expect_picture managed-play "xa"
toggle_fullscreen_twice managed "xa"
quit_without_saving managed-farewell "xa"
start_vemla --fullscreen
expect_window_size 1366x768 "--fullscreen under openbox"
expect_picture managed-fullscreen-start "" root
kill -TERM "$vemla_pid"
expect_exit 0 "SIGTERM"
# The window manager keeps the window from being made smaller than the screen.
rm -f "$settings_file"
start_vemla
timeout "$wait_limit" xdotool windowsize "$window_id" 500 300 || fail "xdotool windowsize"
timeout "$wait_limit" xdotool windowsize --sync "$window_id" 700 500 || fail "xdotool windowsize"
timeout "$wait_limit" xdotool windowsize "$window_id" 500 300 || fail "xdotool windowsize"
expect_window_size 640x480 "made smaller under openbox"
kill -TERM "$vemla_pid"
expect_exit 0 "SIGTERM"

echo "PASS: the window fits 1366x768, 1920x1080 and 3840x2160 sharp at 4:3, the text screen too, and --integer at its whole-number size; resized, never below 640x480, fullscreen with and without a window manager, and its settings kept"
