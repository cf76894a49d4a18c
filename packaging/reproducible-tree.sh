#!/usr/bin/env bash
# Gives a folder that goes into an archive what does not depend on who made it or when: modes 755
# for folders and programs (.exe, .dll), 644 for the rest, and every time the release's own.
#   reproducible-tree.sh FOLDER...
# The time is $SOURCE_DATE_EPOCH, or else the last commit's, as scripts/release sets it; where
# there is no commit to ask (a tree unpacked from the source tarball, a machine without git) it
# is the first time a zip can hold, 1980-01-01.
set -euo pipefail
(($# > 0)) || { echo "usage: reproducible-tree.sh FOLDER..." >&2; exit 2; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null || echo 315532800)}
for folder in "$@"; do
  find "$folder" -type d -exec chmod 755 {} +
  find "$folder" -type f \( -name '*.exe' -o -name '*.dll' \) -exec chmod 755 {} +
  find "$folder" -type f ! -name '*.exe' ! -name '*.dll' -exec chmod 644 {} +
  find "$folder" -exec touch -h -d "@$epoch" {} +
done
