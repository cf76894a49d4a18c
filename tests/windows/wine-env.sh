# Sourced by the Windows tests: wine with its prefix in the build folder, made once per build
# folder, and nothing of it outside that folder (no menu entries, no desktop links, no home).
# Needs: build (the Windows build folder).
. "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"
wine_root=$build/wine
# Wine's own messages only when asked for (VEMLA_WINEDEBUG=err+all, say, to see why it failed).
export WINEDEBUG=${VEMLA_WINEDEBUG:--all}
# No menu entries on this machine, no .NET or Gecko downloads.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export HOME=$wine_root/home XDG_DATA_HOME=$wine_root/home/.local/share \
  XDG_CONFIG_HOME=$wine_root/home/.config XDG_CACHE_HOME=$wine_root/home/.cache
mkdir -p "$HOME"

# Makes the prefix DIR when it is not there yet (the first wineboot takes a while).
wine_prefix() {
  local dir=$1
  [ -f "$dir/.vemla-ready" ] && return 0
  rm -rf "$dir"
  WINEPREFIX=$dir wineboot -i >"$wine_root/wineboot.log" 2>&1 || {
    echo "FAIL: wineboot -i in $dir: $(tail -n 5 "$wine_root/wineboot.log")"
    return 1
  }
  WINEPREFIX=$dir wineserver -w
  touch "$dir/.vemla-ready"
}

# Keeps the wineserver of $WINEPREFIX up until the test ends (wineserver -k): each program of the
# test then starts beside the same running services. An idle server shuts them down a few
# seconds after its last program, and a program that starts meanwhile (a loaded machine makes the
# gap between two programs that long) can end with status 1 before it runs, saying nothing. The
# server's own start is tried again, with a program that does nothing, never with the test's.
wine_up() {
  local try
  wineserver -k 2>/dev/null
  wineserver -w
  wineserver -p || { echo "FAIL: wineserver -p did not start in $WINEPREFIX"; return 1; }
  for try in 1 2 3; do
    wine cmd /c exit 0 >/dev/null 2>&1 && return 0
    echo "wine did not start a program in $WINEPREFIX (try $try of 3)"
  done
  echo "FAIL: wine did not start a program in $WINEPREFIX in three tries"
  return 1
}

# The folder that the Windows variable NAME (APPDATA, LOCALAPPDATA) names in the prefix, as a Unix
# path. Now and then wine fails before a program runs, ending with status 1 and saying so
# ("Application could not be started...") on standard output, or nothing; cmd's echo and winepath
# of a Windows path end with 0 once they run, so only such a start is made again, three tries each.
wine_folder() {
  local try windows unix
  for try in 1 2 3; do
    windows=$(wine cmd /c echo "%$1%" 2>/dev/null) && break
  done || { echo "wine did not start cmd in three tries: $windows"; return 1; }
  windows=${windows//$'\r'/}
  [ -n "$windows" ] && [[ $windows != *%* ]] || { echo "wine knows no %$1%"; return 1; }
  for try in 1 2 3; do
    unix=$(winepath -u "$windows" 2>/dev/null) && break
  done || { echo "winepath -u '$windows' failed three times: $unix"; return 1; }
  echo "$unix"
}

# A Windows path on wine's drive Z: for a Unix one.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
