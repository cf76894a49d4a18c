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
fail() {
  echo "FAIL: $*"
  # Keep the pictures for a look when the test fails.
  local keep="${TMPDIR:-/tmp}/vemla-$test_name-failure"
  rm -rf "$keep" && cp -r "$work" "$keep" && echo "pictures kept in $keep"
  exit 1
}

mkdir -p "$work/game" "$work/headless" "$work/home"
# Settings of its own, so that no file of the player's changes what the window does.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
settings_file="$work/config/vemla/vemla.ini"
rules=()

# Starts a virtual X server of the given size (WIDTHxHEIGHT) on a display number it picks
# itself, and stops the one before.
start_xvfb() {
  stop_xvfb
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb gave no display number within 10 s"
  export DISPLAY=":$(head -n1 "$work/display")"
  screen_size=$1
}
stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

# Starts vemla in the game folder (game_dir, else $work/game; run_as=(...) may put a command such
# as setpriv before it) with the given options and waits for its window. Job control keeps SIGINT
# from being ignored in the background job, as a shell would otherwise do.
run_as=()
start_vemla() {
  set -m
  (cd "${game_dir:-$work/game}" && exec "${run_as[@]}" "$window" "$@") >"$work/vemla.out" 2>&1 &
  vemla_pid=$!
  set +m
  window_id=$(timeout 20 xdotool search --sync --onlyvisible --pid "$vemla_pid" 2>/dev/null |
    head -n1)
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

# The window's inner size and place: sets WIDTH, HEIGHT, X and Y.
window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
}

# Waits up to 10 s for the window to have the size WIDTHxHEIGHT.
expect_window_size() {
  for _ in $(seq 40); do
    window_geometry
    [ "${WIDTH}x${HEIGHT}" = "$1" ] && return 0
    sleep 0.25
  done
  fail "the window is ${WIDTH}x${HEIGHT}, expected $1 ($2)"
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
  for _ in $(seq 40); do
    if timeout 10 import -window "$source" "$work/$name.window.png" 2>/dev/null; then
      found=$(compare -metric AE "$work/$name.window.png" "$work/$name.expected.ppm" \
        "$work/$name.diff.png" 2>&1)
      [ "$found" = 0 ] && break
    fi
    sleep 0.25
  done
  [ "$found" = 0 ] ||
    fail "$name: after keys '$keys' the $size $what differs from the scaled headless frame in" \
      "${found:-?} pixels (see $name.diff.png)"
  convert "$work/$name.window.png" "$work/$name.window.ppm" &&
    "$picture" check "$work/$name.pgm" "$work/$name.window.ppm" "${rules[@]}" >"$work/$name.check" ||
    fail "$name: $(cat "$work/$name.check")"
}

# The picture's rectangle of an expect_picture: "WxH at X,Y".
picture_rect_of() {
  sed -n 's/^picture \([0-9]*x[0-9]* at [0-9]*,[0-9]*\) in .*/\1/p' "$work/$1.check"
}

# Waits, polling, until a command succeeds; fails naming what it waited for after 60 s.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  fail "not within 60 s: $what"
}

# A message box of vemla's: a window of another class than the game's window (the box has none)
# and not the root window. Waits for one, answers it with a key (Return, or the one given), and
# waits for it to go (or for the next box, which may come back under the same window id: each
# box is a new connection to the X server, which hands out the ids of a closed one again; vemla
# says each box's words on standard error before it shows the box).
answer_box() {
  local what=$1 key=${2:-Return} w box="" others lines
  for _ in $(seq 600); do
    others=" $(xdotool search --maxdepth 0 --classname '' 2>/dev/null | tr '\n' ' ') "
    others+="$(xdotool search --class vemla 2>/dev/null | tr '\n' ' ') "
    for w in $(xdotool search --onlyvisible --classname '' 2>/dev/null); do
      if [[ "$others" != *" $w "* ]]; then
        box=$w
        break 2
      fi
    done
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box for $what within 60 s: $(cat "$work/vemla.out" "$work/second.out" 2>/dev/null)"
  timeout 60 xdotool windowfocus --sync "$box" || fail "cannot focus the box for $what"
  lines=$(cat "$work/vemla.out" "$work/second.out" 2>/dev/null | wc -l)
  timeout 10 xdotool key "$key" || fail "xdotool key"
  wait_until "the box for $what to go after $key" box_gone "$box" "$lines"
}
box_gone() {
  ! xdotool getwindowgeometry "$1" >/dev/null 2>&1 ||
    [ "$(cat "$work/vemla.out" "$work/second.out" 2>/dev/null | wc -l)" -gt "$2" ]
}
