#!/usr/bin/env bash
# A session that ends without the player, in the real window under a virtual X server: SIGTERM
# (then SIGKILL, as a logout does), SIGHUP and the X server's end keep the letters on the screen in
# vemla8-unsaved.sav and never touch vemla8.sav; the next start offers them (continued or dropped);
# the player's Y or N at the save prompt that SIGTERM brings removes them. A save that fails in a
# read-only folder says why in a box and goes to the player's data folder instead. A game killed
# under a box leaves the next game free to start.
# Needs the Debian packages xvfb, xdotool and imagemagick.
set -u

headless=${1:?usage: window_session_test.sh VEMLA_HEADLESS VEMLA}
window=${2:-}

test_name=window-session
source "$(dirname "$0")/support/window_harness.sh"
start_xvfb 1024x768

kept=$work/game/vemla8-unsaved.sav

# type KEYS: typed into the window, with {Name} for the keys that type no text.
type_keys() {
  local keys=$1 name
  while [ -n "$keys" ]; do
    if [[ $keys =~ ^\{([A-Za-z]+)\}(.*) ]]; then
      name=${BASH_REMATCH[1]}
      keys=${BASH_REMATCH[2]}
      [ "$name" = Esc ] && name=Escape
      timeout "$wait_limit" xdotool key --delay 40 "$name" || fail "xdotool key $name"
    else
      timeout "$wait_limit" xdotool type --delay 40 "${keys:0:1}" || fail "xdotool type"
      keys=${keys:1}
    fi
  done
}

# saved_by KEYS FILE: the progress file that vemla-headless saves after KEYS, starting from the
# headless folder's vemla8.sav (if any), into FILE.
saved_by() {
  rm -rf "$work/replay" && cp -r "$work/headless" "$work/replay" &&
    (cd "$work/replay" && "$headless" --keys "$1") && cp "$work/replay/vemla8.sav" "$2" ||
    fail "vemla-headless --keys '$1' saved nothing"
}

# same_file FILE EXPECTED WHAT
same_file() {
  [ -f "$1" ] || fail "$3: there is no $(basename "$1")"
  cmp -s "$1" "$2" || fail "$3: $(basename "$1") does not hold what it should: $(od -c "$1" | head -3)"
}
gone() { [ ! -e "$1" ]; }
focus_game() { timeout "$wait_limit" xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"; }
said() { grep -qF -- "$1" "$work/vemla.out"; }

# SIGTERM during play keeps the letters before it asks to save; SIGKILL at the question then loses
# nothing, and vemla8.sav is as it was.
(cd "$work/headless" && "$headless" --keys "xSEA{Esc}y") || fail "no saved game to start from"
cp "$work/headless/vemla8.sav" "$work/game/vemla8.sav"
cp "$work/game/vemla8.sav" "$work/saved.before"
start_vemla
type_keys "xc{Right}TS"
expect_picture term-play "xc{Right}TS"
kill -TERM "$vemla_pid"
expect_picture term-prompt "xc{Right}TS{Close}"
kill -KILL "$vemla_pid"
wait "$vemla_pid" 2>/dev/null
vemla_pid=""
same_file "$work/game/vemla8.sav" "$work/saved.before" "SIGTERM then SIGKILL"
saved_by "xc{Right}TS{Esc}y" "$work/kept.expected"
same_file "$kept" "$work/kept.expected" "SIGTERM then SIGKILL"
said "the letters on the screen were kept in vemla8-unsaved.sav" ||
  fail "SIGTERM did not say where the letters went: $(cat "$work/vemla.out")"

# The next start says so before the title and continues it: the Continue prompt shows the kept
# letters; N then leaves them, and vemla8.sav stays. A write of the letters that a kill cut short
# is swept away by then, and the player's own file under the same pattern is not.
cut_short=$work/game/vemla8-unsaved.sav.saving-Ab12Cd.tmp
players=$work/game/vemla8-unsaved.sav.saving-Notes1.tmp
head -c 40 "$work/kept.expected" >"$cut_short"
echo "my notes" >"$players"
start_vemla
answer_box "the kept game"
[ ! -e "$cut_short" ] || fail "the start left the recovery file's write that was cut short"
[ -f "$players" ] || fail "the start swept away the player's own file"
rm -f "$players"
focus_game
said "a game ended unsaved on $(LC_ALL=C date -r "$kept" '+%-d %B %Y at %H:%M')" ||
  fail "the start did not say when the game ended unsaved: $(cat "$work/vemla.out")"
cp "$work/kept.expected" "$work/headless/vemla8.sav"
expect_picture kept-title ""
type_keys "x"
expect_picture kept-offered "x"
type_keys "c{Esc}n"
expect_picture kept-left "xc{Esc}n"
wait_until "vemla8-unsaved.sav to go after N" gone "$kept"
same_file "$work/game/vemla8.sav" "$work/saved.before" "the kept game continued and left"
timeout "$wait_limit" xdotool key space || fail "xdotool key"
expect_exit 0 "a key on the farewell screen"

# Dropped: the file goes, the saved game is offered as before, and a SIGTERM at the Continue
# prompt keeps nothing (the letters there are the file's).
cp "$work/kept.expected" "$kept"
cp "$work/saved.before" "$work/headless/vemla8.sav"
start_vemla
answer_box "the kept game, to drop it" Escape
focus_game
wait_until "vemla8-unsaved.sav to go after Drop it" gone "$kept"
type_keys "x"
expect_picture dropped-offered "x"
kill -TERM "$vemla_pid"
expect_exit 0 "SIGTERM at the Continue prompt"
gone "$kept" || fail "SIGTERM at the Continue prompt kept letters that are saved"
same_file "$work/game/vemla8.sav" "$work/saved.before" "the kept game dropped"

# SIGHUP and the X server's end: the letters are kept, and the program ends without a question.
rm -f "$work/game/vemla8.sav" "$work/headless/vemla8.sav"
start_vemla
type_keys "xHU{Down}P"
expect_picture hup-play "xHU{Down}P"
kill -HUP "$vemla_pid"
expect_exit 129 "SIGHUP"
saved_by "xHU{Down}P{Esc}y" "$work/kept.expected"
same_file "$kept" "$work/kept.expected" "SIGHUP"
gone "$work/game/vemla8.sav" || fail "SIGHUP wrote vemla8.sav"

# SIGTERM, then SIGKILL, while a box is up (SDL shows it in a process of its own): the letters are
# kept, the box goes with the game, and the next game starts.
rm -f "$kept"
start_vemla
type_keys "xBO"
expect_picture box-play "xBO"
press F1
wait_for find_box || fail "no box of the window's keys within $wait_limit s"
kill -TERM "$vemla_pid"
wait_until "the letters to be kept after SIGTERM under a box" test -f "$kept"
kill -KILL "$vemla_pid"
wait "$vemla_pid" 2>/dev/null
vemla_pid=""
no_box() { ! find_box; }
wait_until "the box of the killed game to go with it" no_box
saved_by "xBO{Esc}y" "$work/kept.expected"
same_file "$kept" "$work/kept.expected" "SIGTERM then SIGKILL under a box"
start_vemla
said "another game" && fail "the game killed under its box still held its file: $(cat "$work/vemla.out")"
kill -KILL "$vemla_pid"
wait "$vemla_pid" 2>/dev/null
vemla_pid=""

rm -f "$kept"
start_vemla
type_keys "xXS"
expect_picture lost-play "xXS"
stop_xvfb
expect_exit 1 "the X server's end"
saved_by "xXS{Esc}y" "$work/kept.expected"
same_file "$kept" "$work/kept.expected" "the X server's end"
said "the connection to the display was lost" ||
  fail "the lost display was not told: $(cat "$work/vemla.out")"
start_xvfb 1024x768

# The player's answer to the question that SIGTERM brings removes the kept letters: Y saves them
# in vemla8.sav, N leaves them. A second SIGTERM leaves at once and keeps them.
for answer in y n; do
  rm -f "$kept" "$work/game/vemla8.sav" "$work/headless/vemla8.sav"
  start_vemla
  type_keys "xA$answer"
  # The keys reach the game before the close request does.
  expect_picture "term-typed-$answer" "xA$answer"
  kill -TERM "$vemla_pid"
  expect_picture "term-prompt-$answer" "xA$answer{Close}"
  saved_by "xA$answer{Esc}y" "$work/kept.expected"
  same_file "$kept" "$work/kept.expected" "SIGTERM before the answer $answer"
  type_keys "$answer"
  expect_picture "term-answered-$answer" "xA$answer{Close}$answer"
  wait_until "vemla8-unsaved.sav to go after the answer $answer" gone "$kept"
  if [ "$answer" = y ]; then
    same_file "$work/game/vemla8.sav" "$work/kept.expected" "SIGTERM and Y"
  else
    gone "$work/game/vemla8.sav" || fail "SIGTERM and N wrote vemla8.sav"
  fi
  timeout "$wait_limit" xdotool key space || fail "xdotool key"
  expect_exit 0 "a key on the farewell screen after SIGTERM and $answer"
done
start_vemla
type_keys "xA"
expect_picture term-twice-typed "xA"
kill -TERM "$vemla_pid"
expect_picture term-twice "xA{Close}"
kill -TERM "$vemla_pid"
expect_exit 143 "a second SIGTERM"
saved_by "xA{Esc}y" "$work/kept.expected"
same_file "$kept" "$work/kept.expected" "a second SIGTERM"
rm -f "$kept"

# A save that fails in a folder the player may not write: "Not Saved!", then the reason in a box
# that offers the player's data folder, the game saved there, and a box that says where. As root,
# the game plays as another user, for whom the folder is read-only.
chmod 755 "$work"
game_dir=$work/readonly
data=$work/data
mkdir -p "$game_dir" "$data"
chmod 555 "$game_dir"
run_as=(env "XDG_DATA_HOME=$data")
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$data"
  # setpriv starts vemla itself, so that the path to it is looked up while setpriv still has
  # root's rights: the build may be in a folder closed to other users (a clone in a private home).
  # vemla then runs as that user alone.
  run_as+=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# The same pictures from a save that fails the same way: vemla8.sav there is a folder.
mkdir -p "$work/headless/vemla8.sav"
start_vemla --save-dir .
type_keys "xRO{Esc}y"
expect_picture not-saved "xRO{Esc}y"
timeout "$wait_limit" xdotool key space || fail "xdotool key"
answer_box "the failed save and the data folder"
said "the game was not saved to vemla8.sav: " &&
  said "Permission denied. Save it in your data folder, $data/vemla, instead?" ||
  fail "the failed save's box did not say why or offer the data folder: $(cat "$work/vemla.out")"
answer_box "where the game went"
focus_game
said "the game was saved to $data/vemla/vemla8.sav" ||
  fail "the last box did not say where the game went: $(cat "$work/vemla.out")"
expect_picture not-saved-farewell "xRO{Esc}y "
rmdir "$work/headless/vemla8.sav"
saved_by "xRO{Esc}y" "$work/kept.expected"
same_file "$data/vemla/vemla8.sav" "$work/kept.expected" "the save in the data folder"
[ -z "$(ls -A "$game_dir")" ] || fail "the read-only folder got files: $(ls -A "$game_dir")"
timeout "$wait_limit" xdotool key space || fail "xdotool key"
expect_exit 0 "a key on the farewell screen after the save in the data folder"

echo "PASS: SIGTERM (then SIGKILL, or answered Y or N, or twice), SIGHUP and the X server's end keep the letters on the screen in vemla8-unsaved.sav and leave vemla8.sav; the next start continues or drops them; a failed save in a read-only folder says why and goes to the data folder"
