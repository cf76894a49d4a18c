#!/usr/bin/env bash
# The installer under wine, in a fresh prefix: a silent install (/S) without administrator rights
# puts the programs under %LOCALAPPDATA%\Programs\Vemla and a Start-menu entry that starts the
# game in %APPDATA%\vemla, where a save lands, and no desktop shortcut; the silent uninstall
# removes the programs, the entry and its registry key, and leaves the saved game. Gone through
# page by page, the installer offers the desktop shortcut unticked and "Start Vemla" at its end,
# which starts the game there. The zip holds the same programs.
# Usage: wine_installer_test.sh BUILD_WINDOWS_DIR
set -u
build=$(realpath "${1:?usage: wine_installer_test.sh BUILD_WINDOWS_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
installer=$(ls "$build"/game/vemla-*-windows-x64-setup.exe 2>/dev/null | head -n1)
zip=$(ls "$build"/game/vemla-*-windows-x64.zip 2>/dev/null | head -n1)

for tool in wine Xvfb xdotool unzip timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/windows-test installs it)"; exit 1; }
done
[ -f "$installer" ] && [ -f "$zip" ] || { echo "FAIL: no installer or zip in $build/game"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-wine-installer.XXXXXX")
xvfb_pid=""
vemla_pid=""
cleanup() {
  [ -n "$vemla_pid" ] && kill "$vemla_pid" 2>/dev/null
  WINEPREFIX=$prefix wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work" "$prefix"
}
fail() {
  echo "FAIL: $*"
  exit 1
}

# A fresh prefix for each run: a copy of the one made once per build folder, before anything was
# installed in it.
wine_prefix "$wine_root/pristine" || exit 1
prefix=$wine_root/install-test
trap cleanup EXIT
rm -rf "$prefix"
cp -a "$wine_root/pristine" "$prefix"
export WINEPREFIX=$prefix

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_named() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
wait_for display_named || fail "Xvfb gave no display number within $wait_limit s"
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# The user's folders as Unix paths.
local_appdata=$(wine_folder LOCALAPPDATA) || fail "$local_appdata"
appdata=$(wine_folder APPDATA) || fail "$appdata"
programs=$local_appdata/Programs/Vemla
link=$appdata/Microsoft/Windows/Start\ Menu/Programs/Vemla.lnk
# The prefix's desktop is a link to the wine home, which outlives the prefix: a folder of the
# prefix's own instead, so that no shortcut of an earlier run is found.
profile=$(wine_folder USERPROFILE) || fail "$profile"
desktop=$profile/Desktop
rm -f "$desktop" && mkdir -p "$desktop" || fail "cannot give the prefix a desktop folder of its own"
desktop_link=$desktop/Vemla.lnk

# Types SEAT into the game's window $window_id once its title screen is drawn, quits and saves,
# and waits for the save to land in %APPDATA%\vemla; $1 says where the game was started from.
window_drawn() {
  timeout "$wait_limit" import -window "$window_id" "$work/window.png" 2>/dev/null &&
    [ "$(convert "$work/window.png" -format '%[max]' info: 2>/dev/null)" != 0 ]
}
saved() { [ -f "$appdata/vemla/vemla8.sav" ]; }
save_in_window() {
  timeout "$wait_limit" xdotool windowfocus --sync "$window_id" ||
    fail "the window did not take the focus within $wait_limit s"
  wait_for window_drawn || fail "the window showed nothing for $wait_limit s"
  timeout "$wait_limit" xdotool type --delay 80 "xSEAT" || fail "xdotool type"
  timeout "$wait_limit" xdotool key --delay 80 Escape || fail "xdotool key"
  timeout "$wait_limit" xdotool type --delay 80 "y" || fail "xdotool type"
  wait_for saved || fail "no vemla8.sav in %APPDATA%\\vemla $wait_limit s after a save from $1"
}

timeout 120 wine "$installer" /S >"$work/install.out" 2>&1 || fail "the installer exited $?: $(cat "$work/install.out")"
wineserver -w
for f in vemla.exe vemla-headless.exe SDL2.dll COPYING.txt uninstall.exe; do
  [ -f "$programs/$f" ] || fail "the installer did not put $f in $programs"
  [ "$f" = uninstall.exe ] || cmp -s "$programs/$f" "$build/game/Vemla/$f" ||
    fail "the installed $f differs from the built one"
done
[ -f "$link" ] || fail "no Start-menu entry at $link"
[ -e "$desktop_link" ] && fail "a silent install made a desktop shortcut, which is off unless ticked"
[ -d "$appdata/vemla" ] || fail "the installer did not make %APPDATA%\\vemla"
# wine's reg query ARGS... into reg.out, and its status. A run that ends saying nothing never ran
# (wine now and then fails so before a program starts): it is made again, three tries in all.
reg_query() {
  local try status
  for try in 1 2 3; do
    wine reg query "$@" >"$work/reg.out" 2>&1
    status=$?
    { [ "$status" = 0 ] || [ -s "$work/reg.out" ]; } && return "$status"
  done
  return "$status"
}
reg_query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vemla' /v UninstallString ||
  fail "no uninstall entry in the user's registry: $(cat "$work/reg.out")"

# The Start-menu entry starts the game in %APPDATA%\vemla: a save made there lands there.
(exec wine start /wait "$(winepath -w "$link" 2>/dev/null)") >"$work/vemla.out" 2>&1 &
vemla_pid=$!
window_id=$(timeout "$wait_limit" xdotool search --sync --name '^Vemla$' 2>/dev/null | head -n1)
[ -n "$window_id" ] ||
  fail "the Start-menu entry opened no window within $wait_limit s: $(cat "$work/vemla.out")"
save_in_window "the Start menu"
(mkdir -p "$work/headless" && cd "$work/headless" &&
  wine "$programs/vemla-headless.exe" --keys 'xSEAT{Esc}y' >/dev/null 2>&1) ||
  fail "the installed vemla-headless.exe failed"
cmp -s "$appdata/vemla/vemla8.sav" "$work/headless/vemla8.sav" ||
  fail "the game started from the Start menu saved other bytes than vemla-headless.exe"
# The farewell takes only a key pressed once it shows, which the save comes just before: a space
# until the window goes.
farewell_answered() {
  timeout "$wait_limit" xdotool key space >/dev/null 2>&1
  ! xdotool getwindowgeometry "$window_id" >/dev/null 2>&1
}
wait_for farewell_answered || fail "the window was still there $wait_limit s after the farewell"
# start /wait may come back before the game ends; every wine process of the prefix has ended
# when wineserver -w returns.
timeout "$wait_limit" wineserver -w ||
  fail "the game's processes still ran $wait_limit s after its window went"
wait "$vemla_pid" 2>/dev/null
vemla_pid=""

# The silent uninstall runs a copy of itself from the temp folder; wineserver -w waits for it.
timeout 120 wine "$programs/uninstall.exe" /S >"$work/uninstall.out" 2>&1 ||
  fail "the uninstaller exited $?: $(cat "$work/uninstall.out")"
wineserver -w
[ -e "$programs" ] && fail "the uninstaller left $programs: $(ls -A "$programs")"
[ -e "$link" ] && fail "the uninstaller left the Start-menu entry"
if reg_query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vemla' ||
  ! grep -q "Unable to find the specified registry key" "$work/reg.out"; then
  fail "the uninstaller left its registry key: $(cat "$work/reg.out")"
fi
cmp -s "$appdata/vemla/vemla8.sav" "$work/headless/vemla8.sav" ||
  fail "the uninstaller did not leave the saved game in %APPDATA%\\vemla as it was"

# The installer's own pages, as a player goes through them with Enter: the folder, the parts
# (the desktop shortcut offered, not ticked), the install, and the last page, whose "Start Vemla"
# is ticked and starts the game in %APPDATA%\vemla. Enter is pressed until the game's window is
# there: a press while a page is busy is ignored.
rm -f "$appdata/vemla/vemla8.sav"
(exec wine "$installer") >"$work/pages.out" 2>&1 &
installer_id=$(timeout "$wait_limit" xdotool search --sync --name "^Vemla $(basename "$installer" | cut -d- -f2)" 2>/dev/null | head -n1)
[ -n "$installer_id" ] || fail "the installer opened no window within $wait_limit s: $(cat "$work/pages.out")"
window_id=""
for _ in $(seq $((wait_limit * 4))); do
  window_id=$(xdotool search --name '^Vemla$' 2>/dev/null | head -n1)
  [ -n "$window_id" ] && break
  xdotool key --window "$installer_id" Return 2>/dev/null
  sleep 0.25
done
[ -n "$window_id" ] ||
  fail "going through the installer's pages with Enter started no game within $wait_limit s"
[ -f "$programs/vemla.exe" ] || fail "going through the installer's pages installed no vemla.exe"
[ -e "$desktop_link" ] && fail "the installer made a desktop shortcut that was not ticked"
save_in_window "the installer's last page"
cmp -s "$appdata/vemla/vemla8.sav" "$work/headless/vemla8.sav" ||
  fail "the game that Start Vemla started did not save in %APPDATA%\\vemla"
wait_for farewell_answered || fail "the window was still there $wait_limit s after the farewell"
timeout "$wait_limit" wineserver -w || fail "the game did not end after its farewell screen"

# The zip: the folder Vemla with the same programs.
unzip -q "$zip" -d "$work/unzipped" || fail "unzip $zip"
for f in vemla.exe vemla-headless.exe SDL2.dll COPYING.txt; do
  cmp -s "$work/unzipped/Vemla/$f" "$build/game/Vemla/$f" || fail "the zip's Vemla/$f differs"
done
[ "$(cd "$work/unzipped" && find . -type f | LC_ALL=C sort | tr '\n' ' ')" = \
  "./Vemla/COPYING.txt ./Vemla/SDL2.dll ./Vemla/vemla-headless.exe ./Vemla/vemla.exe " ] ||
  fail "the zip holds: $(cd "$work/unzipped" && find . -type f | tr '\n' ' ')"

echo "PASS: the installer installs silently for the user, its Start-menu entry starts the game in" \
  "%APPDATA%\\vemla, the uninstaller keeps the saved game, its pages offer the desktop shortcut" \
  "unticked and Start Vemla, and the zip holds the programs"
