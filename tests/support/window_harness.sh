# Sourced by the tests of the real window: a virtual X server, vemla started in it, and the
# window's picture compared with the headless game's frame for the same keys.
#
# The sourcing script sets headless and window (the two programs) and test_name, and may set
# rules=(--integer | --square-pixels) for the pictures it expects. VEMLA_PICTURE names the
# vemla-picture tool. Needs the Debian packages xvfb, xdotool and imagemagick.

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
picture=${VEMLA_PICTURE:?VEMLA_PICTURE must name the vemla-picture tool}
for tool in Xvfb xdotool xprop import convert compare timeout; do
  command -v "$tool" >/dev/null ||
    skip "$tool is missing (apt-get install xvfb xdotool x11-utils imagemagick)"
done

source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-$test_name.XXXXXX")
xvfb_pid=""
vemla_pid=""
cleanup() {
  [ -n "$vemla_pid" ] && kill "$vemla_pid" 2>/dev/null
  [ -n "${extra_pids:-}" ] && kill $extra_pids 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The process runs (an ended child of ours that is not waited for yet is no longer running).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}
fail() {
  # What the test started and no longer runs (another hand may have ended it).
  local gone="" pid
  [ -n "$xvfb_pid" ] && ! running "$xvfb_pid" && gone+=" the X server had ended;"
  for pid in ${extra_pids:-}; do running "$pid" || gone+=" process $pid had ended;"; done
  [ -n "$gone" ] && set -- "$@" "(${gone# })"
  # Keep the pictures for a look, in a folder of this run's own.
  local keep
  keep=$(mktemp -d "${TMPDIR:-/tmp}/vemla-$test_name-failure.XXXXXX") && cp -r "$work/." "$keep" &&
    echo "FAIL: $* (pictures kept in $keep)" || echo "FAIL: $* (the pictures could not be kept)"
  exit 1
}

mkdir -p "$work/game" "$work/headless" "$work/home"
# Settings of its own, so that no file of the player's changes what the window does; and its data
# folder, where the window keeps its saved game, is the game folder it is started in.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/xdg-data"
mkdir -p "$work/xdg-data" && ln -s ../game "$work/xdg-data/vemla"
settings_file="$work/config/vemla/vemla.ini"
rules=()

# Starts a virtual X server of the given size (WIDTHxHEIGHT) on a display number it picks
# itself, and stops the one before.
start_xvfb() {
  stop_xvfb
  rm -f "$work/display"
  # -noreset: by default the server resets itself each time its last client leaves (vemla at
  # its end, or one of xdotool's calls between two games), and a client that connects during the
  # reset is turned away; on a busy machine the reset takes long enough for the next game's
  # window or message box to meet it.
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_for display_named || fail "Xvfb gave no display number within $wait_limit s"
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  screen_size=$1
}
# The X server has written its display number, or has ended.
display_named() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

# Starts vemla (or $start_program, when set) in the game folder (game_dir, else $work/game;
# run_as=(...) may put a command such as setpriv before it) with the given options and waits for
# its window. SIGINT is given back its
# default: a shell ignores it in a job in the background, and so does whatever a test runner
# started in the background, all the way down.
run_as=()
start_vemla() {
  local status answers
  (cd "${game_dir:-$work/game}" && exec env --default-signal=INT "${run_as[@]}" \
    "${start_program:-$window}" "$@") \
    >"$work/vemla.out" 2>&1 &
  vemla_pid=$!
  wait_for window_or_end ||
    fail "no window of vemla within $wait_limit s ($(windows_of_vemla)): $(cat "$work/vemla.out")"
  if [ -z "$window_id" ]; then
    wait "$vemla_pid"
    status=$?
    answers="answers"
    xdpyinfo >/dev/null 2>&1 || answers="does not answer xdpyinfo either"
    fail "vemla ended with status $status before it showed a window (the X server on $DISPLAY" \
      "$answers): $(cat "$work/vemla.out")"
  fi
  timeout "$wait_limit" xdotool windowfocus --sync "$window_id" ||
    fail "the window did not take the focus within $wait_limit s"
}

# xdotool's typing, bounded against a hang of the X server.
type_keys() { timeout "$wait_limit" xdotool type --delay 40 "$1" || fail "xdotool type '$1'"; }
press() { timeout "$wait_limit" xdotool key --delay 40 "$@" || fail "xdotool key $*"; }

vemla_ended() { ! kill -0 "$vemla_pid" 2>/dev/null; }
# vemla's window is on screen (window_id names it), or vemla has ended.
window_or_end() {
  window_id=$(xdotool search --onlyvisible --pid "$vemla_pid" 2>/dev/null | head -n1)
  [ -n "$window_id" ] || vemla_ended
}

# vemla's windows, shown or not, with their map states: where a window manager holds one back.
windows_of_vemla() {
  local ids w said=""
  ids=$(xdotool search --pid "$vemla_pid" 2>/dev/null)
  [ -n "$ids" ] || { echo "vemla has no window"; return; }
  for w in $ids; do
    said+="window $w $(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *Map State: //p'), "
  done
  echo "${said%, }"
}

# Waits for vemla to end, and checks its exit status.
expect_exit() {
  local status=$1 after=$2 found
  wait_for vemla_ended || fail "vemla still runs $wait_limit s after $after"
  wait "$vemla_pid"
  found=$?
  vemla_pid=""
  [ "$found" = "$status" ] || fail "vemla exited with $found after $after: $(cat "$work/vemla.out")"
}

# The window's inner size and place: sets WIDTH, HEIGHT, X and Y.
window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
}

# Waits for the window to have the size WIDTHxHEIGHT.
window_size_is() { window_geometry && [ "${WIDTH}x${HEIGHT}" = "$1" ]; }
expect_window_size() {
  wait_for window_size_is "$1" ||
    fail "the window is ${WIDTH}x${HEIGHT} after $wait_limit s, expected $1 ($2)"
}

# expect_picture NAME KEYS [root]: compares the window (or, with root, the whole screen) with
# the picture that vemla-picture draws of the headless frame after KEYS, pixel for pixel, and
# checks it without the scaler too: every window pixel wholly inside a screen pixel has that
# pixel's colour, and the rest is black. Retries while the window catches up with the keys.
# Leaves NAME.check with the picture's rectangle: "picture WxH at X,Y in WxH: ...".
expect_picture() {
  local name=$1 keys=$2 what=${3:-window} found="" source size
  # A game not saved ends the headless run with status 1, and its frame is written all the same.
  local status=0
  (cd "$work/headless" && "$headless" --keys "$keys" --frame "$work/$name.pgm") \
    2>"$work/$name.headless.err" || status=$?
  [ "$status" = 0 ] || { [ "$status" = 1 ] && grep -q "the game was not saved" "$work/$name.headless.err"; } ||
    fail "vemla-headless --keys '$keys' failed: $(cat "$work/$name.headless.err")"
  if [ "$what" = root ]; then
    source=root
    size=$screen_size
  else
    source=$window_id
    window_geometry
    size="${WIDTH}x${HEIGHT}"
  fi
  "$picture" expect "$work/$name.pgm" "${size%x*}" "${size#*x}" "${rules[@]}" \
    "$work/$name.expected.ppm" || fail "vemla-picture could not draw $name"
  wait_for shows_expected "$name" "$source" ||
    fail "$name: after keys '$keys' the $size $what differs from the scaled headless frame in" \
      "${found:-?} pixels (see $name.diff.png) for $wait_limit s"
  convert "$work/$name.window.png" "$work/$name.window.ppm" &&
    "$picture" check "$work/$name.pgm" "$work/$name.window.ppm" "${rules[@]}" >"$work/$name.check" ||
    fail "$name: $(cat "$work/$name.check")"
}

# The picture of SOURCE (a window or root) is NAME.expected.ppm; sets found to the pixels that
# differ.
shows_expected() {
  timeout "$wait_limit" import -window "$2" "$work/$1.window.png" 2>/dev/null || return 1
  found=$(compare -metric AE "$work/$1.window.png" "$work/$1.expected.ppm" "$work/$1.diff.png" 2>&1)
  [ "$found" = 0 ]
}

# The picture's rectangle of an expect_picture: "WxH at X,Y".
picture_rect_of() {
  sed -n 's/^picture \([0-9]*x[0-9]* at [0-9]*,[0-9]*\) in .*/\1/p' "$work/$1.check"
}

# wait_until WHAT COMMAND...: waits for COMMAND to succeed (wait_for); fails naming WHAT.
wait_until() {
  local what=$1
  shift
  wait_for "$@" || fail "not within $wait_limit s: $what"
}

# A message box of vemla's: a window on screen, neither the root window nor of the game's class
# (the box has none). answer_box WHAT [KEY] waits for one, answers it with a key (Return, or the
# one given), and waits for it to go (or for the next box, which may come back under the same
# window id: each box is a new connection to the X server, which hands out the ids of a closed
# one again; vemla says each box's words on standard error before it shows the box).
find_box() {
  local w others
  others=" $(xdotool search --maxdepth 0 --classname '' 2>/dev/null | tr '\n' ' ') "
  others+="$(xdotool search --class vemla 2>/dev/null | tr '\n' ' ') "
  for w in $(xdotool search --onlyvisible --classname '' 2>/dev/null); do
    [[ $others == *" $w "* ]] && continue
    box=$w
    return 0
  done
  return 1
}
# vemla tries a box again where the X server hung up on it, and says so when it never could.
box_refused() {
  cat "$work/vemla.out" "$work/second.out" 2>/dev/null | grep -q "message box could not be shown"
}
box_or_refusal() { find_box || box_refused; }
# Which of the games that may show a box still run: one that waits on a box nobody sees, or one
# that ended without it.
games_running() {
  local pid said=""
  for pid in ${vemla_pid:-} ${second_pid:-}; do
    running "$pid" && said+="game $pid runs, " || said+="game $pid has ended, "
  done
  echo "${said%, }"
}
answer_box() {
  local what=$1 key=${2:-Return} box="" lines
  wait_for box_or_refusal || fail "no message box for $what within $wait_limit s ($(games_running)):" \
    "$(cat "$work/vemla.out" "$work/second.out" 2>/dev/null)"
  [ -n "$box" ] || find_box || fail "vemla could not show the box for $what:" \
    "$(cat "$work/vemla.out" "$work/second.out" 2>/dev/null)"
  timeout "$wait_limit" xdotool windowfocus --sync "$box" ||
    fail "the box for $what did not take the focus within $wait_limit s"
  lines=$(cat "$work/vemla.out" "$work/second.out" 2>/dev/null | wc -l)
  press "$key"
  wait_until "the box for $what to go after $key" box_gone "$box" "$lines"
}
box_gone() {
  ! xdotool getwindowgeometry "$1" >/dev/null 2>&1 ||
    [ "$(cat "$work/vemla.out" "$work/second.out" 2>/dev/null | wc -l)" -gt "$2" ]
}
