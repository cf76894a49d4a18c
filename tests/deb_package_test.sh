#!/usr/bin/env bash
# The Debian package: CPack builds it from this build, lintian finds nothing wrong with it, its
# files are laid out and compressed as Debian's are, dpkg -x unpacks it into a scratch root, and
# what it installed runs from there: the headless game plays and saves, the man page renders, the
# icons are the logo at their sizes, the metainfo is valid AppStream, the menu entry starts the
# game beside its launcher, and packing it again gives the same bytes.
# Needs cpack, dpkg-dev, lintian, man-db, imagemagick, desktop-file-utils, libglib2.0-bin (gio),
# appstream and faketime; diffoscope, where it is installed, explains a difference.
set -u

headless=${1:?usage: deb_package_test.sh VEMLA_HEADLESS [VEMLA]}
window=${2:-}

source "$(dirname "$0")/support/wait_for.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
give_up() {
  echo "FAIL: $*"
  exit 1
}
for tool in cpack dpkg dpkg-deb dpkg-parsechangelog lintian man readelf convert desktop-file-validate \
  gio od cmp gzip appstreamcli faketime; do
  command -v "$tool" >/dev/null || give_up "$tool is missing (scripts/setup installs it)"
done

# The build folder is the one above the program that holds CPack's configuration.
build=$(cd "$(dirname "$headless")" && pwd)
while [ ! -f "$build/CPackConfig.cmake" ] && [ "$build" != / ]; do build=$(dirname "$build"); done
[ -f "$build/CPackConfig.cmake" ] || give_up "no CPackConfig.cmake above $headless"

work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A builder's strict umask must not reach the package's permissions. Every time in the package is
# the last commit's (SOURCE_DATE_EPOCH), so packing it again, under another umask, at another time,
# in another time zone and locale, must give the same bytes.
epoch=$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null || echo 1700000000)
pack() {  # $1: the folder; $2: the umask; then env's arguments
  local folder=$1 mask=$2
  shift 2
  (umask "$mask" && env SOURCE_DATE_EPOCH="$epoch" "$@" cpack --config "$build/CPackConfig.cmake" -G DEB \
    -B "$work/$folder") >"$work/$folder.log" 2>&1 || give_up "cpack failed: $(cat "$work/$folder.log")"
}
pack pkg 077 TZ=UTC LC_ALL=C.UTF-8
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || give_up "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
# faketime shifts the clock alone, not the times that stat reports of files.
pack again 022 TZ=Pacific/Kiritimati LC_ALL=C NO_FAKE_STAT=1 faketime "+400 days"
if ! cmp -s "$deb" "$work/again/$(basename "$deb")"; then
  fail "the package differs when packed again under another umask, at another time, zone and locale:"
  if command -v diffoscope >/dev/null; then
    diffoscope --no-progress "$deb" "$work/again/$(basename "$deb")" | head -n 40
  else
    cmp "$deb" "$work/again/$(basename "$deb")"
  fi
fi

# --- Lintian: no error, no warning, and every override still needed -----------------------------
# The overrides are the package's own file, usr/share/lintian/overrides/vemla, each with its reason.
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 ||
  fail "lintian found errors or warnings: $(grep -v 'root privileges' "$work/lintian.txt")"
if grep -E 'unused-override|mismatched-override' "$work/lintian.txt"; then
  fail "an override in packaging/lintian-overrides no longer matches a finding"
fi

# --- Permissions and owners: root's, directories 755, programs 755 in /usr/games, the rest 644 ---
while read -r mode owner path link; do
  case $mode in
    d*) wanted=drwxr-xr-x ;;
    l*) wanted=lrwxrwxrwx ;;
    *) [[ $path == ./usr/games/* ]] && wanted=-rwxr-xr-x || wanted=-rw-r--r-- ;;
  esac
  [ "$mode" = "$wanted" ] || fail "$path has mode $mode, not $wanted"
  [ "$owner" = root/root ] || fail "$path belongs to $owner, not root/root"
  [[ $path == ./usr/bin/* ]] && fail "$path: the programs go in /usr/games, as Debian's games do"
done < <(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6, $8 }')

# --- The package's dependencies -----------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
wanted=(libc6 libpng16-16 fonts-dejavu-core)
[ -n "$window" ] && wanted+=(libsdl2-2.0-0)
for package in "${wanted[@]}"; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "Depends lacks $package: $depends"
done

# The PDF's libraries, which vemla-headless loads only to make one (its font is depended on).
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in libcairo2; do
  [[ ", $recommends," == *", $package,"* ]] || fail "Recommends lacks $package: $recommends"
done

dpkg -x "$deb" "$work/root" || give_up "dpkg -x failed"
root=$work/root
usr=$root/usr

expected_files=(
  games/vemla-headless
  share/man/man6/vemla.6.gz
  share/man/man6/vemla-headless.6.gz
  share/man/man6/vemla-launcher.6.gz
  share/doc/vemla/copyright
  share/doc/vemla/changelog.Debian.gz
  share/lintian/overrides/vemla
)
icon_sizes=(16 22 24 32 48 64 128 256 512)
for size in "${icon_sizes[@]}"; do expected_files+=("share/icons/hicolor/${size}x${size}/apps/vemla.png"); done
metainfo=share/metainfo/org.example.vemla.metainfo.xml
[ -n "$window" ] && expected_files+=(games/vemla games/vemla-launcher share/applications/vemla.desktop
  "$metainfo")
for file in "${expected_files[@]}"; do
  [ -f "$usr/$file" ] || fail "the package does not install /usr/$file"
done

# The headless tool needs no window system, and loads the PDF's libraries only to make one.
if readelf -d "$usr/games/vemla-headless" | grep -Ei 'NEEDED.*(SDL|cairo|fontconfig|freetype|X11)'; then
  fail "vemla-headless links a library a game without a window or a PDF does not need"
fi

# --- The installed headless game --------------------------------------------------------------
state_field() {  # prints the JSON value of field $2 in file $1
  sed -n "s/^ *\"$2\": \(.*\),\{0,1\}$/\1/p" "$1" | sed 's/,$//'
}
mkdir -p "$work/play"
(cd "$work/play" && "$usr/games/vemla-headless" --keys 'x' --state start.json) ||
  fail "the installed vemla-headless failed on the keys 'x'"
[ "$(state_field "$work/play/start.json" waiting_for)" = '"play"' ] ||
  fail "after the keys 'x' the game waits for $(state_field "$work/play/start.json" waiting_for), not \"play\""

(cd "$work/play" && "$usr/games/vemla-headless" --keys 'xA{Right}B{Esc}y' --state end.json) ||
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

# --- Compressed as Debian wants: gzip -9 (the XFL byte 2), without a name or time in the header --
for file in share/man/man6/vemla.6.gz share/doc/vemla/changelog.Debian.gz; do
  [ -f "$usr/$file" ] || continue
  read -r -a header < <(od -An -tx1 -N10 "$usr/$file")
  [ "${header[0]}${header[1]}" = 1f8b ] || fail "/usr/$file is not gzip: ${header[*]}"
  ((0x${header[3]} & 0x08)) && fail "/usr/$file keeps the file's name (gzip without -n)"
  [ "${header[4]}${header[5]}${header[6]}${header[7]}" = 00000000 ] ||
    fail "/usr/$file keeps a time stamp (gzip without -n): ${header[*]}"
  [ "${header[8]}" = 02 ] || fail "/usr/$file is not compressed with -9 (XFL ${header[8]})"
done
[ -L "$usr/share/man/man6/vemla-headless.6.gz" ] ||
  fail "man6/vemla-headless.6.gz is not a link to the vemla page"

# --- The changelog's latest entry is this version, and the copyright file is machine-readable ----
if [ -f "$usr/share/doc/vemla/changelog.Debian.gz" ]; then
  gzip -dc "$usr/share/doc/vemla/changelog.Debian.gz" >"$work/changelog"
  logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)
  [ "$logged" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "changelog.Debian's latest entry is $logged, the package $(dpkg-deb -f "$deb" Version)"
fi
copyright=$usr/share/doc/vemla/copyright
if [ -f "$copyright" ]; then
  head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file does not start with the machine-readable Format line"
  # Every licence that a Files paragraph names has its text in a stand-alone paragraph.
  for license in $(awk '/^Files:/ { files = 1 } /^$/ { files = 0 } files && /^License:/ { print $2 }' "$copyright" | sort -u); do
    awk -v l="$license" '/^$/ { p = 0 } /^Files:/ { p = 1 } !p && $0 == "License: " l { found = 1 } END { exit !found }' "$copyright" ||
      fail "the copyright file names the licence $license but has no paragraph with its text"
  done
  grep -q 'GNU Unifont' "$copyright" || fail "the copyright file does not name the font's source"
fi

# --- The man page -----------------------------------------------------------------------------
MANWIDTH=100 man --warnings -l "$usr/share/man/man6/vemla.6.gz" >"$work/man.txt" 2>"$work/man.err" ||
  fail "man -l failed on vemla.6.gz: $(cat "$work/man.err")"
[ -s "$work/man.err" ] && fail "man -l warns on vemla.6.gz: $(cat "$work/man.err")"
for text in 'VEMLA(6)' 'vemla8.sav' 'XDG_DATA_HOME' '.local/share/vemla' 'Esc' 'Want To Save?'; do
  grep -qF -- "$text" "$work/man.txt" || fail "the rendered man page does not mention $text"
done
# Every option that vemla-headless --help names is in the page.
for option in $("$usr/games/vemla-headless" --help | grep -oE -- '--[a-z-]+' | sort -u); do
  grep -qF -- "$option" "$work/man.txt" || fail "the man page lacks vemla-headless's $option"
done
(cd "$usr/share/man" && MANWIDTH=100 man -l man6/vemla-headless.6.gz 2>&1) | grep -q 'HEADLESS OPTIONS' ||
  fail "man6/vemla-headless.6.gz does not show the vemla page"

# --- The icons: the red logo shape centred on grey, at the size in the folder's name -----------
for size in "${icon_sizes[@]}"; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/vemla.png
  [ -f "$icon" ] || continue
  read -r width height < <(convert "$icon" -format '%w %h\n' info:)
  [ "$width x $height" = "$size x $size" ] || fail "$icon is $width x $height"
  corner=$(convert "$icon" -format '%[hex:p{0,0}]' info:)
  middle=$(convert "$icon" -format "%[hex:p{$((size / 2)),$((size / 2))}]" info:)
  [ "$corner" = AAAAAA ] || fail "$icon: corner pixel $corner, not the board's grey AAAAAA"
  [ "$middle" = AA0000 ] || fail "$icon: middle pixel $middle, not the logo's red AA0000"
  # The shape fills two thirds of the square or more (the drawing's scales come in steps) and its
  # margins differ by a pixel at most.
  read -r w h x y < <(convert "$icon" -trim -format '%w %h %X %Y\n' info:)
  x=${x#+} y=${y#+}
  right=$((size - x - w)) bottom=$((size - y - h))
  if ((w * 3 < size * 2 || h * 3 < size * 2 || w >= size || h >= size)) ||
    ((x - right > 1 || right - x > 1 || y - bottom > 1 || bottom - y > 1)); then
    fail "$icon: the shape is ${w}x${h} at ($x, $y), not centred with a margin"
  fi
done

# --- What software centres read: valid AppStream, naming this release, the entry and the screenshots
if [ -n "$window" ] && [ -f "$usr/$metainfo" ]; then
  # --no-net: the screenshots' addresses are checked for their form, not fetched.
  appstreamcli validate --pedantic --no-net "$usr/$metainfo" >"$work/appstream.txt" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.txt")"
  grep -E '^[EW]:' "$work/appstream.txt" && fail "appstreamcli validate --pedantic warns on $metainfo"
  release=$(dpkg-deb -f "$deb" Version)
  grep -q "<release version=\"${release%-*}\" date=\"[0-9-]*\"/>" "$usr/$metainfo" ||
    fail "the metainfo has no release ${release%-*}: $(grep '<release' "$usr/$metainfo")"
  grep -q '<launchable type="desktop-id">vemla.desktop</launchable>' "$usr/$metainfo" ||
    fail "the metainfo does not launch vemla.desktop"
  for picture in $(sed -n 's|.*<image>.*/docs/\([^<]*\)</image>.*|\1|p' "$usr/$metainfo"); do
    [ -f "$(dirname "$0")/../docs/$picture" ] || fail "the metainfo shows docs/$picture, which is not there"
  done
fi

# --- The menu entry starts the game beside its launcher ----------------------------------------
entry=$usr/share/applications/vemla.desktop
if [ -n "$window" ] && [ -f "$entry" ]; then
  desktop-file-validate "$entry" >"$work/validate.txt" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/validate.txt")"
  grep -qx 'Icon=vemla' "$entry" || fail "the menu entry's icon is not vemla"
  grep -q '^Categories=Game;' "$entry" || fail "the menu entry is not in Game"
  # It names the launcher by the path the package puts it at.
  grep -qx 'TryExec=/usr/games/vemla-launcher' "$entry" ||
    fail "the menu entry's TryExec is not /usr/games/vemla-launcher"
  grep -qx 'Exec=/usr/games/vemla-launcher' "$entry" ||
    fail "the menu entry's Exec is not /usr/games/vemla-launcher"
  # A stand-in vemla beside a copy of the installed launcher notes that it was started, and with
  # what; gio reads the entry, pointed at that copy, as a desktop does. The game chooses its
  # folder itself, wherever it is started.
  mkdir -p "$work/fake-games" "$work/elsewhere"
  cp "$usr/games/vemla-launcher" "$work/fake-games/vemla-launcher"
  printf '#!/bin/sh\necho "$# $*" >"%s/started-with"\n' "$work" >"$work/fake-games/vemla"
  chmod +x "$work/fake-games/vemla"
  sed "s|/usr/games/vemla-launcher|$work/fake-games/vemla-launcher|g" "$entry" >"$work/vemla.desktop"
  (cd "$work/elsewhere" && env -u HOME -u XDG_DATA_HOME gio launch "$work/vemla.desktop" \
    2>"$work/launch.err")
  wait_for test -e "$work/started-with" ||
    fail "the menu entry did not start the vemla beside its launcher within $wait_limit s: $(cat "$work/launch.err")"
  [ "$(cat "$work/started-with" 2>/dev/null)" = "0 " ] ||
    fail "the menu entry started vemla with the arguments '$(cat "$work/started-with")'"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed; package: $(dpkg-deb -I "$deb" | sed -n 's/^ Depends/Depends/p')"
  exit 1
fi
echo "PASS: $(basename "$deb") installs and runs from a scratch root"
