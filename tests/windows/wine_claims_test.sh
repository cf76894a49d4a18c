#!/usr/bin/env bash
# Two games of vemla-headless.exe at once on one folder under wine, each reaching it by another
# spelling: "\\?\C:\...", its Z:\ path, and a linked folder. The claim is by the folder's and the
# file's identity, not by the path's text: in every round each game told it was saved has its
# letters in the one whole progress file, or the other game was turned away.
# Usage: wine_claims_test.sh BUILD_WINDOWS_DIR [ROUNDS]
set -u
build=$(realpath "${1:?usage: wine_claims_test.sh BUILD_WINDOWS_DIR [ROUNDS]}")
rounds=${2:-${VEMLA_WINE_CLAIM_ROUNDS:-300}}
here=$(cd "$(dirname "$0")" && pwd)
exe=$build/game/Vemla/vemla-headless.exe
. "$here/wine-env.sh"

[ -f "$exe" ] || { echo "FAIL: $exe is not built (scripts/windows-build)"; exit 1; }
wine_prefix "$wine_root/prefix" || exit 1
export WINEPREFIX=$wine_root/prefix
# One wine server for all the rounds, so that the games start in a moment and race.
wine_up || exit 1

drive_c=$WINEPREFIX/drive_c
folder=$drive_c/vemla-claims/game
work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-wine-claims.XXXXXX")
cleanup() {
  rm -rf "$drive_c/vemla-claims" "$drive_c/vemla-claims-link"
  wineserver -k 2>/dev/null
}
trap 'cleanup; rm -rf "$work"' EXIT
# The starts that wine-exe made again, where wine failed before the game ran.
export VEMLA_WINE_RESTARTS=$work/restarts
: >"$VEMLA_WINE_RESTARTS"
mkdir -p "$drive_c/vemla-claims"
ln -sfn vemla-claims/game "$drive_c/vemla-claims-link"
spellings=(
  '\\?\C:\vemla-claims\game'
  "$(windows_path "$folder")"
  'C:\vemla-claims-link'
)

# The progress file with the earlier game (O in every third cell from cell 3), with the letters
# of the two games in cells 1 and 2 ("-" for none), and the cursor on cell 1.
progress_file() {
  local cells="" k
  for ((k = 1; k <= 125; k++)); do
    if ((k == 1)) && [ "$1" != - ]; then
      cells+=$1
    elif ((k == 2)) && [ "$2" != - ]; then
      cells+=$2
    elif ((k % 3 == 0)); then
      cells+=O
    else
      cells+='\377'
    fi
  done
  printf "$cells"'\r\n 1 \r\n'
}
for a in - A; do
  for b in - B; do progress_file "$a" "$b" >"$work/expect-$a$b"; done
done

# The games move back and forth before their letter, so that each plays long enough to meet the
# other: A writes A in cell 1, B writes B in cell 2; both end with the cursor on cell 1.
moves=$(printf '{Right}{Left}%.0s' $(seq 400))
keys_a="xC${moves}A{Esc}y"
keys_b="xC${moves}{Right}B{Left}{Esc}y"

failures=0
fail() {
  echo "FAIL: round $round: $*"
  failures=$((failures + 1))
}
turned_away=0
for ((round = 0; round < rounds && failures == 0; round++)); do
  rm -rf "$folder" && mkdir -p "$folder"
  cp "$work/expect---" "$folder/vemla8.sav"
  first=${spellings[round % 3]}
  second=${spellings[(round + 1) % 3]}
  "$here/wine-exe" "$exe" --save-dir "$first" --keys "$keys_a" >"$work/a.out" 2>"$work/a.err" &
  pid_a=$!
  "$here/wine-exe" "$exe" --save-dir "$second" --keys "$keys_b" >"$work/b.out" 2>"$work/b.err" &
  pid_b=$!
  wait "$pid_a"
  status_a=$?
  wait "$pid_b"
  status_b=$?
  saved_a=-
  saved_b=-
  for game in a b; do
    status=$([ $game = a ] && echo $status_a || echo $status_b)
    said=$(tr -d '\r' <"$work/$game.err")
    if [ "$status" = 0 ] && [ -z "$said" ]; then
      [ $game = a ] && saved_a=A || saved_b=B
    elif [ "$status" = 1 ] && [[ $said == *"another game is playing with vemla8.sav"* ]]; then
      turned_away=$((turned_away + 1))
    else
      fail "game $game ($first / $second) exited $status and said: $said"
    fi
  done
  [ "$saved_a$saved_b" = -- ] && fail "neither game played ($first / $second)"
  cmp -s "$folder/vemla8.sav" "$work/expect-$saved_a$saved_b" ||
    fail "the progress file does not hold the saved games' letters ($saved_a$saved_b, $first / $second): $(od -An -c "$folder/vemla8.sav" | head -c 300)"
  names=$(ls -A "$folder")
  [ "$names" = vemla8.sav ] || fail "left in the folder: $names"
done

echo "$round rounds: $turned_away games turned away; $(wc -l <"$VEMLA_WINE_RESTARTS") starts of wine's made again"
((turned_away > 0)) || fail "no game was ever turned away: the games did not meet"
if ((failures)); then
  echo "FAIL: two games on one folder by three spellings under wine"
  exit 1
fi
echo "PASS: two games at once on one folder by three spellings under wine never lose a saved game"
