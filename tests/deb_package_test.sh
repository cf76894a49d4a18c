#!/usr/bin/env bash
# The Debian package: CPack builds it from this build, dpkg -x unpacks it into a scratch root, and
# what it installed runs from there: the headless game plays and saves, the man page renders, the
# icons are the logo at their sizes, and the menu entry starts the game in its data folder.
# Needs cpack, dpkg, man-db, imagemagick, desktop-file-utils and libglib2.0-bin (gio).
set -u

headless=${1:?usage: deb_package_test.sh VEMLA_HEADLESS [VEMLA]}
window=${2:-}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
give_up() {
  echo "FAIL: $*"
  exit 1
}
for tool in cpack dpkg dpkg-deb man readelf convert desktop-file-validate gio od cmp; do
  command -v "$tool" >/dev/null || give_up "$tool is missing (scripts/setup installs it)"
done

# The build folder is the one above the program that holds CPack's configuration.
build=$(cd "$(dirname "$headless")" && pwd)
while [ ! -f "$build/CPackConfig.cmake" ] && [ "$build" != / ]; do build=$(dirname "$build"); done
[ -f "$build/CPackConfig.cmake" ] || give_up "no CPackConfig.cmake above $headless"

work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  give_up "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || give_up "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

# --- The package's dependencies -----------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
wanted=(libc6 libpng16-16)
[ -n "$window" ] && wanted+=(libsdl2-2.0-0)
for package in "${wanted[@]}"; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "Depends lacks $package: $depends"
done

dpkg -x "$deb" "$work/root" || give_up "dpkg -x failed"
root=$work/root
usr=$root/usr

expected_files=(
  bin/vemla-headless
  share/man/man6/vemla.6
  share/man/man6/vemla-headless.6
  share/man/man6/vemla-launcher.6
  share/icons/hicolor/48x48/apps/vemla.png
  share/icons/hicolor/64x64/apps/vemla.png
  share/icons/hicolor/128x128/apps/vemla.png
  share/icons/hicolor/256x256/apps/vemla.png
)
[ -n "$window" ] && expected_files+=(bin/vemla bin/vemla-launcher share/applications/vemla.desktop)
for file in "${expected_files[@]}"; do
  [ -f "$usr/$file" ] || fail "the package does not install /usr/$file"
done

# The headless tool needs no window system.
if readelf -d "$usr/bin/vemla-headless" | grep -i 'NEEDED.*SDL'; then
  fail "vemla-headless links SDL"
fi

# --- The installed headless game --------------------------------------------------------------
state_field() {  # prints the JSON value of field $2 in file $1
  sed -n "s/^ *\"$2\": \(.*\),\{0,1\}$/\1/p" "$1" | sed 's/,$//'
}
mkdir -p "$work/play"
(cd "$work/play" && "$usr/bin/vemla-headless" --keys 'x' --state start.json) ||
  fail "the installed vemla-headless failed on the keys 'x'"
[ "$(state_field "$work/play/start.json" waiting_for)" = '"play"' ] ||
  fail "after the keys 'x' the game waits for $(state_field "$work/play/start.json" waiting_for), not \"play\""

(cd "$work/play" && "$usr/bin/vemla-headless" --keys 'xA{Right}B{Esc}y' --state end.json) ||
  fail "the installed vemla-headless failed on the keys 'xA{Right}B{Esc}y'"
[ "$(state_field "$work/play/end.json" waiting_for)" = '"farewell"' ] ||
  fail "after 'xA{Right}B{Esc}y' the game waits for $(state_field "$work/play/end.json" waiting_for)"
# A and B in cells 1 and 2, 123 empty cells, the cursor on cell 2.
{
  printf 'AB'
  for _ in $(seq 123); do printf '\377'; done
  printf '\r\n 2 \r\n'
} >"$work/expected.sav"
cmp "$work/expected.sav" "$work/play/vemla8.sav" ||
  fail "the progress file after 'xA{Right}B{Esc}y' differs: $(od -An -c "$work/play/vemla8.sav" | head -3)"

# --- The man page -----------------------------------------------------------------------------
MANWIDTH=100 man --warnings -l "$usr/share/man/man6/vemla.6" >"$work/man.txt" 2>"$work/man.err" ||
  fail "man -l failed on vemla.6: $(cat "$work/man.err")"
[ -s "$work/man.err" ] && fail "man -l warns on vemla.6: $(cat "$work/man.err")"
for text in 'VEMLA(6)' 'vemla8.sav' 'XDG_DATA_HOME' '.local/share/vemla' 'Esc' 'Want To Save?'; do
  grep -qF -- "$text" "$work/man.txt" || fail "the rendered man page does not mention $text"
done
# Every option that vemla-headless --help names is in the page.
for option in $("$usr/bin/vemla-headless" --help | grep -oE -- '--[a-z-]+' | sort -u); do
  grep -qF -- "$option" "$work/man.txt" || fail "the man page lacks vemla-headless's $option"
done
(cd "$usr/share/man" && MANWIDTH=100 man -l man6/vemla-headless.6 2>&1) | grep -q 'HEADLESS OPTIONS' ||
  fail "man6/vemla-headless.6 does not show the vemla page"

# --- The icons: the red logo shape centred on grey, at the size in the folder's name -----------
for size in 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/vemla.png
  [ -f "$icon" ] || continue
  read -r width height < <(convert "$icon" -format '%w %h\n' info:)
  [ "$width x $height" = "$size x $size" ] || fail "$icon is $width x $height"
  corner=$(convert "$icon" -format '%[hex:p{0,0}]' info:)
  middle=$(convert "$icon" -format "%[hex:p{$((size / 2)),$((size / 2))}]" info:)
  [ "$corner" = AAAAAA ] || fail "$icon: corner pixel $corner, not the board's grey AAAAAA"
  [ "$middle" = AA0000 ] || fail "$icon: middle pixel $middle, not the logo's red AA0000"
  # The shape fills most of the square and its margins differ by a pixel at most.
  read -r w h x y < <(convert "$icon" -trim -format '%w %h %X %Y\n' info:)
  x=${x#+} y=${y#+}
  right=$((size - x - w)) bottom=$((size - y - h))
  if ((w < size * 3 / 4 || h < size * 3 / 4 || w >= size || h >= size)) ||
    ((x - right > 1 || right - x > 1 || y - bottom > 1 || bottom - y > 1)); then
    fail "$icon: the shape is ${w}x${h} at ($x, $y), not centred with a margin"
  fi
done

# --- The menu entry starts the game in the data folder ------------------------------------------
entry=$usr/share/applications/vemla.desktop
if [ -n "$window" ] && [ -f "$entry" ]; then
  desktop-file-validate "$entry" >"$work/validate.txt" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/validate.txt")"
  grep -qx 'Icon=vemla' "$entry" || fail "the menu entry's icon is not vemla"
  grep -q '^Categories=Game;' "$entry" || fail "the menu entry is not in Game"
  # A stand-in vemla notes where it was started and what it was told; gio reads the entry as a
  # desktop does, and runs the installed launcher.
  mkdir -p "$work/fake-bin" "$work/home" "$work/elsewhere"
  printf '#!/bin/sh\npwd >"%s/started-in"\nprintf %%s "$VEMLA_LAUNCH_PROBLEM" >"%s/told"\n' \
    "$work" "$work" >"$work/fake-bin/vemla"
  chmod +x "$work/fake-bin/vemla"
  launch() {  # $@: env arguments for the entry (NAME=VALUE, -u NAME); prints the folder and what
    # the game was told, "folder|told"
    rm -f "$work/started-in" "$work/told"
    (cd "$work/elsewhere" && env -u XDG_DATA_HOME -u VEMLA_LAUNCH_PROBLEM HOME="$work/home" \
      PATH="$work/fake-bin:$usr/bin:$PATH" env "$@" gio launch "$entry" 2>"$work/launch.err")
    for _ in $(seq 50); do
      [ -e "$work/told" ] && break
      sleep 0.1
    done
    printf '%s|%s' "$(cat "$work/started-in" 2>/dev/null)" "$(cat "$work/told" 2>/dev/null)"
  }
  # Each case: the folder the game must start in, or "told:TEXT" for a game that must be told a
  # problem holding TEXT instead; then the entry's environment.
  expect_launch() {
    local want=$1 found
    shift
    found=$(launch "$@")
    if [[ "$want" == told:* ]]; then
      [[ "${found#*|}" == *"${want#told:}"* ]] ||
        fail "with $* the game was not told '${want#told:}' (started in '${found%%|*}', told '${found#*|}')"
    else
      [ "$found" = "$want|" ] ||
        fail "with $* the menu entry started the game in '${found%%|*}' (told '${found#*|}'), not '$want'"
    fi
  }
  expect_launch "$work/home/.local/share/vemla" HOME="$work/home"
  expect_launch "$work/data home/vemla" XDG_DATA_HOME="$work/data home"
  # A relative XDG_DATA_HOME is ignored, as the XDG base directory rules say; so is one that
  # looks like an option.
  expect_launch "$work/home/.local/share/vemla" XDG_DATA_HOME=relative/data
  expect_launch "$work/home/.local/share/vemla" XDG_DATA_HOME=-v
  [ -e "$work/elsewhere/relative" ] && fail "a relative XDG_DATA_HOME made a folder where gio ran"
  expect_launch "$work/data/vemla" -u HOME XDG_DATA_HOME="$work/data"
  # With neither, nothing is made anywhere (as root, / would take it), and the game says why.
  had_root_folder=$([ -e /.local/share/vemla ] && echo yes)
  expect_launch "told:neither XDG_DATA_HOME nor HOME" -u HOME
  expect_launch "told:neither XDG_DATA_HOME nor HOME" HOME=
  expect_launch "told:neither XDG_DATA_HOME nor HOME" HOME=relative XDG_DATA_HOME=relative
  [ -z "$had_root_folder" ] && [ -e /.local/share/vemla ] &&
    fail "with HOME unset the menu entry made /.local/share/vemla"
  grep -q 'vemla-launcher: neither XDG_DATA_HOME nor HOME' "$work/launch.err" ||
    fail "the launcher said nothing on standard error: $(cat "$work/launch.err")"
  # A folder that cannot be made is said too.
  touch "$work/plain-file"
  expect_launch "told:cannot use the folder $work/plain-file/vemla" XDG_DATA_HOME="$work/plain-file"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed; package: $(dpkg-deb -I "$deb" | sed -n 's/^ Depends/Depends/p')"
  exit 1
fi
echo "PASS: $(basename "$deb") installs and runs from a scratch root"
