#!/usr/bin/env bash
# Replays every key script of tests/golden/ through vemla-headless and compares the frames, the
# state and the files with what was recorded there: the game's contract, byte for byte.
set -u
headless=${1:?usage: golden_replay_test.sh VEMLA_HEADLESS}
here=$(cd "$(dirname "$0")/golden" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vemla-golden-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
cases=0
kept=""  # this run's own folder for the frames and files of the cases that moved
for keys in "$here"/*.keys; do
  name=$(basename "$keys" .keys)
  cases=$((cases + 1))
  got="$work/$name"
  if ! VEMLA_GOLDEN_KEEP_FRAMES=1 "$here/replay.sh" "$headless" "$name" "$got"; then
    failures=$((failures + 1))
    continue
  fi
  problems=()
  if ! cmp -s "$here/$name/frames.sha256" "$got/frames.sha256"; then
    # Name the first frame that moved, and keep the frames to look at.
    first=$(diff <(cut -d' ' -f1 "$here/$name/frames.sha256") <(cut -d' ' -f1 "$got/frames.sha256") |
      grep -m1 -E '^[0-9]+' | sed -E 's/^([0-9]+).*/\1/')
    problems+=("frames differ from frame ${first:-?} on (numbered from 1; recorded $(wc -l <"$here/$name/frames.sha256"), now $(wc -l <"$got/frames.sha256"))")
  fi
  cmp -s "$here/$name/state.json" "$got/state.json" ||
    problems+=("state differs: $(diff "$here/$name/state.json" "$got/state.json" | grep '^[<>]' | tr '\n' ' ')")
  cmp -s "$here/$name/files" "$got/files" ||
    problems+=("files in the folder differ: recorded [$(tr '\n' ' ' <"$here/$name/files")] now [$(tr '\n' ' ' <"$got/files")]")
  if [ -f "$here/$name/vemla8.sav" ] || [ -f "$got/vemla8.sav" ]; then
    cmp -s "$here/$name/vemla8.sav" "$got/vemla8.sav" 2>/dev/null ||
      problems+=("vemla8.sav differs: recorded $(od -An -c "$here/$name/vemla8.sav" 2>/dev/null | tr -s ' \n' ' ' | cut -c1-200) ... now $(od -An -c "$got/vemla8.sav" 2>/dev/null | tr -s ' \n' ' ' | cut -c1-200)")
  fi
  if ((${#problems[@]})); then
    failures=$((failures + 1))
    [ -n "$kept" ] || kept=$(mktemp -d "${TMPDIR:-/tmp}/vemla-golden-failure.XXXXXX")
    keep=$kept/$name
    cp -r "$got" "$keep"
    echo "FAIL $name (keys: $(tr -d '\n' <"$keys"); this run's frames and files are in $keep)"
    for p in "${problems[@]}"; do echo "  $p"; done
  else
    echo "ok   $name"
  fi
done
[ "$cases" -gt 0 ] || { echo "FAIL: no golden cases in $here"; exit 1; }
echo "$((cases - failures)) of $cases golden replays match"
[ "$failures" -eq 0 ]
