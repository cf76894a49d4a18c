#!/usr/bin/env bash
# Replays one golden case into a folder: replay.sh VEMLA_HEADLESS CASE_NAME OUT_DIR
# OUT_DIR gets frames.sha256, state.json, files and (when the game left one) vemla8.sav.
set -euo pipefail
headless=$(realpath "$1")
name=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)

game=$(mktemp -d "${TMPDIR:-/tmp}/vemla-golden.XXXXXX")
trap 'rm -rf "$game"' EXIT
mkdir -p "$game/folder" "$game/frames" "$out"

if [ -f "$here/$name.before" ]; then
  read -r kind fixture <"$here/$name.before"
  case $kind in
    file) cp "$here/$fixture" "$game/folder/vemla8.sav" ;;
    directory) mkdir "$game/folder/vemla8.sav" ;;
    *) echo "replay: $name.before: unknown kind \"$kind\"" >&2; exit 2 ;;
  esac
fi
args=()
[ -f "$here/$name.args" ] && read -r -a args <"$here/$name.args"

# The exit status the case expects: 0, or what NAME.status says (1 for a game not saved).
expected=0
[ -f "$here/$name.status" ] && read -r expected <"$here/$name.status"
status=0
(cd "$game/folder" && "$headless" --keys-file "$here/$name.keys" --frames "$game/frames" \
  --state "$game/state.json" "${args[@]}") 2>"$game/stderr" || status=$?
if [ "$status" -ne "$expected" ]; then
  echo "replay: $name: vemla-headless exited $status, not $expected: $(cat "$game/stderr")" >&2
  exit 1
fi

(cd "$game/frames" && sha256sum -- *.pgm) >"$out/frames.sha256"
cp "$game/state.json" "$out/state.json"
(cd "$game/folder" && find . -mindepth 1 -printf '%y %P\n' | LC_ALL=C sort) >"$out/files"
rm -f "$out/vemla8.sav"
[ -f "$game/folder/vemla8.sav" ] && cp "$game/folder/vemla8.sav" "$out/vemla8.sav"
# Keep the frames beside the record when asked, for a look at a case that moved.
if [ -n "${VEMLA_GOLDEN_KEEP_FRAMES:-}" ]; then
  rm -rf "$out/frames" && cp -r "$game/frames" "$out/frames"
fi
exit 0
