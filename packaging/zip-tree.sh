#!/usr/bin/env bash
# Packs a folder into a zip whose bytes depend on the folder's contents alone: the members in a
# fixed order (sorted by name, bytewise), their modes and times made the release's own
# (reproducible-tree.sh), the times written in UTC, and no Unix owners or extra times (-X).
#   zip-tree.sh OUT.zip FOLDER     (FOLDER relative to the current folder, as the zip names it)
set -euo pipefail
out=${1:?usage: zip-tree.sh OUT.zip FOLDER}
folder=${2:?usage: zip-tree.sh OUT.zip FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/reproducible-tree.sh" "$folder"
rm -f "$out"
find "$folder" -print | LC_ALL=C sort | TZ=UTC zip -q -X -9 -D -@ "$out"
