#!/usr/bin/env bash
# vemla's command line where there is no display, as over ssh: --help and --version answer and
# exit 0, a wrong option is one line and status 2, and the game itself never runs without a
# window: one line naming vemla-headless and status 1, whichever driver SDL would fall back on.
# vemla-headless --version answers too.
set -u

headless=${1:?usage: window_cli_test.sh VEMLA_HEADLESS VEMLA}
window=${2:-}
if [ -z "$window" ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: vemla was not built"
    exit 1
  fi
  echo "SKIP: vemla was not built (configured with VEMLA_WINDOW=OFF)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/game"
source "$(dirname "$0")/support/wait_for.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# What a login over ssh without X forwarding has: no DISPLAY, no WAYLAND_DISPLAY, no
# XDG_RUNTIME_DIR, no SDL_VIDEODRIVER. The timeout only catches a hang.
over_ssh() {
  (cd "$work/game" && env -i PATH="$PATH" HOME="$work/home" USER=player LANG=C.UTF-8 TERM=dumb \
    "$@" timeout "$wait_limit" "$window" "${options[@]}" </dev/null >"$work/out" 2>"$work/err")
}

# run NAME STATUS OPTIONS...: the exit status, and what was said on standard output and error.
run() {
  local name=$1 status=$2 found
  shift 2
  options=("$@")
  over_ssh
  found=$?
  [ "$found" = "$status" ] ||
    fail "$name: vemla ${options[*]} exited with $found, expected $status: $(cat "$work/err")"
}

one_line() {  # one_line NAME FILE PATTERN: FILE holds one line, which matches PATTERN
  local lines
  lines=$(wc -l <"$2")
  [ "$lines" = 1 ] && grep -q -- "$3" "$2" || fail "$1: expected one line matching '$3', got: $(cat "$2")"
}

run help 0 --help
grep -q '^usage: vemla ' "$work/out" && grep -q -- '--save-dir DIR' "$work/out" ||
  fail "help: no usage on standard output: $(cat "$work/out")"
[ -s "$work/err" ] && fail "help: said on standard error: $(cat "$work/err")"

run version 0 --version
[ "$(cat "$work/out")" = "vemla 1.0.0" ] || fail "version: said '$(cat "$work/out")'"
version=$("$headless" --version)
[ "$version" = "vemla-headless 1.0.0" ] || fail "vemla-headless --version said '$version'"

# Wrong options: one line that names the option and gives the usage, status 2, no window tried.
for wrong in "--bogus" "--scale 0" "--scale" "--renderer opengl" "--fullscreen=yes" "extra" \
  "--save-dir $work/no-such-folder"; do
  # shellcheck disable=SC2086
  run "wrong option '$wrong'" 2 $wrong
  one_line "wrong option '$wrong'" "$work/err" "^vemla: .*${wrong%%[ =]*}.*; usage: vemla "
done

# No display: the one line and status 1, at once.
for given in "" "--fullscreen" "--renderer accelerated"; do
  # shellcheck disable=SC2086
  run "no display, options '$given'" 1 $given
  one_line "no display, options '$given'" "$work/err" \
    "^vemla: cannot open a window (no display.*vemla-headless runs the game without one$"
done
# Also when the player names a driver that cannot reach a display.
options=()
over_ssh SDL_VIDEODRIVER=x11
status=$?
[ "$status" = 1 ] || fail "SDL_VIDEODRIVER=x11 without a display: status $status: $(cat "$work/err")"
one_line "SDL_VIDEODRIVER=x11" "$work/err" "vemla-headless"

# A box that cannot be shown is said to be so, after the game's own line: here the one that tells
# of no folder for the game's files (HOME is no absolute path), on a display that nothing serves.
no_server=5999
while [ -e "/tmp/.X11-unix/X$no_server" ]; do no_server=$((no_server + 1)); done
options=()
over_ssh HOME=home DISPLAY=":$no_server"
status=$?
[ "$status" = 1 ] && [ "$(sed -n 1p "$work/err")" = "vemla: neither XDG_DATA_HOME nor HOME is an absolute path, so there is no folder for the game's files" ] &&
  grep -q "^vemla: the message box could not be shown (" "$work/err" ||
  fail "no box on a display that is not there: status $status: $(cat "$work/err")"

# A driver that shows nothing is used when the player asks for it by name: the game then runs
# (and waits for a key) until it is ended. That driver writes each frame it is given to a file
# when asked to: the first one says that the window is open and the game on its title screen,
# where SIGTERM ends it at once and well.
(cd "$work/game" && exec env -i PATH="$PATH" HOME="$work/home" SDL_VIDEODRIVER=offscreen \
  SDL_VIDEO_OFFSCREEN_SAVE_FRAMES=1 "$window" </dev/null >"$work/out" 2>"$work/err") &
pid=$!
drawn_or_ended() { compgen -G "$work/game/SDL_window*.bmp" >/dev/null || ! kill -0 "$pid" 2>/dev/null; }
if ! wait_for drawn_or_ended; then
  fail "SDL_VIDEODRIVER=offscreen: vemla neither drew a frame nor ended within $wait_limit s"
  kill -KILL "$pid"
  wait "$pid"
elif kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || fail "SDL_VIDEODRIVER=offscreen: status $status after SIGTERM: $(cat "$work/err")"
else
  wait "$pid"
  fail "SDL_VIDEODRIVER=offscreen, asked for: vemla ended by itself: $(cat "$work/err")"
fi

[ -e "$work/home/.config/vemla/vemla.ini" ] && fail "a run without a window wrote the settings"

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "PASS: --help, --version and wrong options without a display; no window, no game: one line and status 1"
