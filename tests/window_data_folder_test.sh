#!/usr/bin/env bash
# One place for the saved game, under a virtual X server: the game started from the menu (its
# launcher, in a folder of the desktop's) saves in ~/.local/share/vemla, and the game started from
# a shell in $HOME continues that game; a saved game left in the folder the game is started in,
# with none in the data folder, is told in one line (and a box) that names --save-dir ., which
# plays it.
# Needs the Debian packages xvfb, xdotool, x11-utils and imagemagick.
set -u

headless=${1:?usage: window_data_folder_test.sh VEMLA_HEADLESS VEMLA}
window=${2:-}
test_name=window-data-folder
source "$(dirname "$0")/support/window_harness.sh"
launcher=$(cd "$(dirname "$0")/../packaging" && pwd)/vemla-launcher

# The rule without XDG_DATA_HOME: the data folder under $HOME.
unset XDG_DATA_HOME
data=$HOME/.local/share/vemla
mkdir -p "$work/games" "$work/elsewhere" "$work/desktop"
ln -s "$window" "$work/games/vemla"
cp "$launcher" "$work/games/vemla-launcher"

# quit ANSWER KEYS WHAT: Esc, then Y or N, then a key on the farewell screen once it shows (it
# takes no key pressed before); KEYS are those played so far. The farewell is the same picture
# after Y and N, so the headless run that draws it answers N and saves nothing beside its frames.
quit() {
  press Escape
  type_keys "$1"
  expect_picture "farewell-$1" "$2{Esc}n"
  press space
  expect_exit 0 "$3"
}

start_xvfb 1366x768

# From the menu.
game_dir=$work/desktop start_program="$work/games/vemla-launcher" start_vemla
type_keys xs
expect_picture menu "xs"
quit y "xs" "the save from the menu"
[ -f "$data/vemla8.sav" ] || fail "the game from the menu saved no vemla8.sav in $data"
[ -z "$(ls -A "$work/desktop")" ] ||
  fail "the game from the menu wrote in the folder it was started in: $(ls -A "$work/desktop")"
(cd "$work/headless" && "$headless" --keys "xs{Esc}y") || fail "vemla-headless failed"
cmp -s "$data/vemla8.sav" "$work/headless/vemla8.sav" ||
  fail "the menu's save differs from the headless one after the same keys"

# From a shell in $HOME: the same game, offered back and continued.
game_dir=$HOME start_vemla
type_keys x
expect_picture shell-offered "x"
type_keys c
expect_picture shell-continued "xc"
[ -e "$HOME/vemla8.sav" ] && fail "the game from the shell made a vemla8.sav in \$HOME"
quit n "xc" "leaving the continued game"

# A saved game only in the folder it is started in: told, and played with --save-dir .
mv "$data/vemla8.sav" "$work/elsewhere/vemla8.sav"
game_dir=$work/elsewhere start_vemla
answer_box "the saved game left in the current folder"
grep -qx "vemla: $work/elsewhere/vemla8.sav is a saved game, but the game keeps its saved game in $data, where there is none: start vemla --save-dir . in $work/elsewhere to play it, or move it there" \
  "$work/vemla.out" || fail "the saved game left behind was not told so: $(cat "$work/vemla.out")"
expect_picture not-offered ""
kill -TERM "$vemla_pid"
expect_exit 0 "SIGTERM on the title screen"
game_dir=$work/elsewhere start_vemla --save-dir .
type_keys x
expect_picture offered-here "x"
[ "$(wc -l <"$work/vemla.out")" = 0 ] || fail "with --save-dir . vemla said: $(cat "$work/vemla.out")"
kill -TERM "$vemla_pid"
expect_exit 0 "SIGTERM at the question"

echo "PASS: the game from the menu and the game from a shell in \$HOME play the same saved game in ~/.local/share/vemla; a saved game left in the current folder is told, naming --save-dir ., which plays it"
