#!/usr/bin/env bash
# The mouse in the window, under virtual X servers of 1366x768 and 1920x1080, with the picture
# fitted and with --integer (and --integer fullscreen, black all round the picture): a click on the title starts the game, a click on each of ten cells
# brings the cursor there (the window's pixels against the headless game's frame for the same
# clicks, and the headless state on the cell clicked), a second click on the cursor's cell turns
# to Down, the wheel steps through the clues, and a click on the prompt's N answers it.
# Needs the Debian packages xvfb, xdotool, x11-utils and imagemagick.
set -u

headless=${1:?usage: window_pointer_test.sh VEMLA_HEADLESS VEMLA}
window=${2:-}
test_name=window-pointer
source "$(dirname "$0")/support/window_harness.sh"

# Ten cells across the grid, in an order that needs the wrapping moves: the cell and a screen
# point in the middle of it.
cells=(45:167,167 8:263,83 118:71,335 30:311,125 96:23,293 1:71,83 125:263,335 19:23,125
  63:167,209 88:119,272)

# The field of the headless state after a script.
state_field() {
  local keys=$1 field=$2
  mkdir -p "$work/state" && rm -f "$work/state/vemla8.sav"
  (cd "$work/state" && "$headless" --keys "$keys" --state "$work/state.json") ||
    fail "vemla-headless --keys '$keys' failed"
  sed -n "s/^  \"$field\": \(.*\),\$/\1/p" "$work/state.json"
}

# click_screen X Y: clicks the window where it shows the screen pixel X,Y, through the picture's
# rectangle as the last expect_picture found it.
click_screen() {
  local rect size at width height left top
  rect=$(picture_rect_of "$rect_of")
  size=${rect%% *}
  at=${rect##* }
  width=${size%x*}
  height=${size#*x}
  left=${at%,*}
  top=${at#*,}
  timeout "$wait_limit" xdotool mousemove --window "$window_id" \
    $((left + (2 * $1 + 1) * width / 1280)) $((top + (2 * $2 + 1) * height / 960)) click 1 ||
    fail "xdotool click"
}

for case in 1366x768:fit:972x729 1366x768:integer:640x480 1920x1080:fit:1368x1026 \
  1920x1080:integer:1280x960 1366x768:integer-fullscreen:1366x768; do
  IFS=: read -r screen mode expected_window <<<"$case"
  options=()
  rules=()
  case $mode in
    integer) options=(--integer) ;;
    integer-fullscreen) options=(--integer --fullscreen) ;;
  esac
  [ "$mode" = fit ] || rules=(--integer)
  start_xvfb "$screen"
  rm -f "$work/game/vemla8.sav" "$work/headless/vemla8.sav" "$settings_file"
  start_vemla "${options[@]}"
  expect_window_size "$expected_window" "$mode on $screen"
  name="$screen-$mode"
  expect_picture "$name-title" ""
  rect_of="$name-title"
  click_screen 600 20
  keys="{Click 600,20}"
  expect_picture "$name-start" "$keys"
  for cell_point in "${cells[@]}"; do
    cell=${cell_point%%:*}
    point=${cell_point#*:}
    click_screen "${point%,*}" "${point#*,}"
    keys+="{Click $point}"
    expect_picture "$name-cell-$cell" "$keys"
    found=$(state_field "$keys" current_cell)
    [ "$found" = "$cell" ] ||
      fail "$mode on $screen: the click on cell $cell left the cursor on cell $found ($keys)"
  done
  # The cursor's cell again: Down is current.
  click_screen 119 272
  keys+="{Click 119,272}"
  expect_picture "$name-down" "$keys"
  [ "$(state_field "$keys" direction)" = '"down"' ] ||
    fail "$mode on $screen: a second click on the cursor's cell did not turn to Down"
  # The wheel: two notches toward the player and one away, the next clue twice and back once.
  timeout "$wait_limit" xdotool click 5 click 5 click 4 || fail "xdotool click"
  keys+="{WheelDown}{WheelDown}{WheelUp}"
  expect_picture "$name-wheel" "$keys"
  [ "$(state_field "$keys" down_index)" = 2 ] ||
    fail "$mode on $screen: the wheel did not step the Down clues to the second"
  # Esc, then the save prompt's N, on the answer line right of the slash.
  timeout "$wait_limit" xdotool key Escape || fail "xdotool key"
  click_screen 476 232
  expect_picture "$name-farewell" "$keys{Esc}N"
  click_screen 300 300
  expect_exit 0 "a click on the farewell screen ($mode on $screen)"
  [ -e "$work/game/vemla8.sav" ] && fail "$mode on $screen: N saved the game"
done

echo "PASS: clicks in the window at 1366x768 and 1920x1080, fitted and --integer, bring the cursor to each cell clicked, switch to Down on the cursor's cell and answer the prompt"
