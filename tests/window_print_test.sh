#!/usr/bin/env bash
# The window's own keys and words, under a virtual X server: Ctrl+P prints the letters on the
# screen to a one-page PDF in the game's folder (the page the headless export makes of the same
# letters) and hands it to xdg-open, or says in a box where it went when nothing opens it, and
# the game's pictures stay as they were; F1 shows the window's keys in a box and reaches no
# game; the title says "Vemla - solved" once every cell holds its letter, and only then.
# Needs the Debian packages xvfb, xdotool, x11-utils, imagemagick and poppler-utils.
set -u

headless=${1:?usage: window_print_test.sh VEMLA_HEADLESS VEMLA}
window=${2:-}
test_name=window-print
source "$(dirname "$0")/support/window_harness.sh"
for tool in pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || skip "$tool is missing (apt-get install poppler-utils)"
done
fixtures=$(cd "$(dirname "$0")/support" && pwd)

# The desktop's opener, as the test wants it: it notes the file and ends with the status in
# $work/opener-status (0 when there is none); while $work/opener-stays is there it stays, as
# with a desktop whose opener waits for the viewer to close, until $work/release appears.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
if [ -e "$work/opener-stays" ]; then
  echo \$\$ >"$work/opener-pid"
  for _ in \$(seq 600); do [ -e "$work/release" ] && break; sleep 0.1; done
fi
printf '%s\n' "\$1" >>"$work/opened"
exit "\$(cat "$work/opener-status" 2>/dev/null || echo 0)"
EOF
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH" LANG=C LC_ALL= LC_PAPER=

# Waits up to 60 s for the window's title to be $1.
expect_title() {
  local found=""
  for _ in $(seq 600); do
    found=$(xdotool getwindowname "$window_id" 2>/dev/null)
    [ "$found" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window's title is \"$found\", not \"$1\", after 60 s ($2)"
}

# Waits up to 60 s for the opener to have been handed $1 files.
expect_opened() {
  for _ in $(seq 600); do
    [ "$(wc -l <"$work/opened" 2>/dev/null || echo 0)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "xdg-open was not asked to open a PDF within 60 s: $(cat "$work/vemla.out")"
}

# Esc, N and a key on the farewell screen.
leave_unsaved() {
  timeout "$wait_limit" xdotool key Escape || fail "xdotool key"
  timeout "$wait_limit" xdotool type "n" || fail "xdotool type"
  expect_picture farewell-$((++farewells)) "$keys{Esc}n"
  timeout "$wait_limit" xdotool key space || fail "xdotool key"
  expect_exit 0 "a key on the farewell screen"
}
farewells=0

start_xvfb 1366x768

# F1 on the title: a box, and the title still waits for its key.
start_vemla
expect_picture title ""
timeout "$wait_limit" xdotool key F1 || fail "xdotool key"
answer_box "the window's keys"
expect_picture title-after-help ""

# SEAT in the top row, then Ctrl+P: the PDF in the data folder, opened, and the game as it was.
keys="xs{Right}e{Right}a{Right}t"
timeout "$wait_limit" xdotool type --delay 40 "xs" || fail "xdotool type"
for letter in e a t; do
  timeout "$wait_limit" xdotool key Right || fail "xdotool key"
  timeout "$wait_limit" xdotool type "$letter" || fail "xdotool type"
done
expect_picture typed "$keys"
timeout "$wait_limit" xdotool key ctrl+p || fail "xdotool key"
expect_opened 1
pdf=$(head -n1 "$work/opened")
case $pdf in
  "$work/xdg-data/vemla/"vemla8-*.pdf) ;;
  *) fail "the PDF went to $pdf, not the data folder $work/xdg-data/vemla" ;;
esac
[ -f "$pdf" ] || fail "xdg-open was handed $pdf, which is not there"
pdfinfo "$pdf" | grep -q '^Pages: *1$' || fail "the PDF is not one page: $(pdfinfo "$pdf" 2>&1)"
pdfinfo "$pdf" | grep -q '(A4)' || fail "the PDF is not on A4 under LANG=C: $(pdfinfo "$pdf")"
grep -q "^vemla: the puzzle is printed to $pdf\$" "$work/vemla.out" ||
  fail "vemla did not say where the PDF went: $(cat "$work/vemla.out")"
# The same letters, saved by the headless game and exported: the same page.
mkdir -p "$work/reference"
(cd "$work/reference" && "$headless" --keys "$keys{Esc}y" &&
  "$headless" --export-pdf reference.pdf --with-progress) || fail "the headless export failed"
pdftotext -layout "$pdf" "$work/printed.txt" && pdftotext -layout "$work/reference/reference.pdf" \
  "$work/reference.txt" || fail "pdftotext failed"
cmp -s "$work/printed.txt" "$work/reference.txt" ||
  fail "the printed page's text differs from the headless export's: $(diff "$work/printed.txt" "$work/reference.txt" | head -5)"
grep -q 'Across' "$work/printed.txt" || fail "the printed page has no clues: $(head "$work/printed.txt")"
expect_picture after-print "$keys"
timeout "$wait_limit" xdotool type "n" || fail "xdotool type"
expect_picture after-print-key "${keys}n"

# No viewer: the box says where the PDF went; a second print is a new file beside the first.
echo 3 >"$work/opener-status"
timeout "$wait_limit" xdotool key ctrl+p || fail "xdotool key"
expect_opened 2
answer_box "the PDF that nothing opened"
second=$(sed -n 2p "$work/opened")
[ "$second" != "$pdf" ] && [ -f "$second" ] && [ -f "$pdf" ] ||
  fail "the second print did not go to a new file beside the first: $pdf, $second"
grep -q "printed to $second (it was not opened: xdg-open found no program for it)" \
  "$work/vemla.out" || fail "the box did not say where the PDF went: $(cat "$work/vemla.out")"
keys+=n
expect_picture after-second-print "$keys"

# A viewer that stays open: the game answers keys meanwhile, and the opener is reaped as soon as
# it ends, not left behind as a zombie until the next print.
echo 0 >"$work/opener-status"
: >"$work/opener-stays"
press ctrl+p
wait_until "the opener to start" test -s "$work/opener-pid"
opener=$(cat "$work/opener-pid")
type_keys "o"
keys+=o
expect_picture while-viewer-open "$keys"
: >"$work/release"
expect_opened 3
opener_reaped() { ! ps -o stat= -p "$opener" >/dev/null; }
wait_until "the ended opener (pid $opener) to be reaped by vemla" opener_reaped
rm "$work/opener-stays"
leave_unsaved

# One letter short of the solution: the title says so only once the last right letter is in.
cp "$fixtures/one_letter_short.sav" "$work/game/vemla8.sav"
cp "$fixtures/one_letter_short.sav" "$work/headless/vemla8.sav"
start_vemla
expect_title Vemla "at the start"
timeout "$wait_limit" xdotool type --delay 40 "xcg" || fail "xdotool type"
expect_picture wrong-letter "xcg"
expect_title Vemla "with a wrong last letter"
timeout "$wait_limit" xdotool type "h" || fail "xdotool type"
expect_title "Vemla - solved" "with every letter right"
expect_picture solved "xcgh"
timeout "$wait_limit" xdotool key space || fail "xdotool key"
keys="xcgh "
expect_title Vemla "with the last letter erased"
leave_unsaved

echo "PASS: Ctrl+P prints the letters on the screen to a one-page PDF in the game's folder and opens it, or says where it went; F1 shows the window's keys; the title says when the grid is solved; the pictures stay the game's"
