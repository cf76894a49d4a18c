#!/usr/bin/env bash
# Reads CHANGELOG.md, the one record of the releases, and writes what others want of it:
#   from-changelog.sh debian CHANGELOG.md PACKAGE MAINTAINER   the Debian changelog, every release
#   from-changelog.sh releases CHANGELOG.md                    the AppStream <release> lines
#   from-changelog.sh latest CHANGELOG.md                      the newest release: VERSION DATE
# A release is a "## [VERSION] - YYYY-MM-DD" heading; its items are lines that start with "- ",
# continued by indented lines. "## [Unreleased]" and the "###" kinds of change are left out.
set -euo pipefail
mode=${1:?usage: from-changelog.sh debian|releases|latest CHANGELOG.md [PACKAGE MAINTAINER]}
changelog=${2:?the CHANGELOG.md to read}

# One line per release, "VERSION DATE", and under it one line per item, "ITEM<tab>TEXT", the
# item's lines joined by single spaces.
releases() {
  awk '
    function flush() { if (item != "") print "ITEM\t" item; item = "" }
    /^## \[/ {
      flush()
      inside = 0
      if (match($0, /^## \[[0-9]+\.[0-9]+\.[0-9]+\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/)) {
        version = $2; gsub(/[][]/, "", version)
        print "RELEASE\t" version "\t" $4
        inside = 1
      } else if ($0 != "## [Unreleased]") {
        print "from-changelog.sh: not a release heading: " $0 > "/dev/stderr"
        bad = 1
      }
      next
    }
    /^#/ { flush(); next }
    !inside { next }
    /^- / { flush(); item = substr($0, 3); next }
    /^  +[^ ]/ && item != "" { line = $0; sub(/^ +/, "", line); item = item " " line; next }
    /^$/ { flush(); next }
    END { flush(); exit bad }
  ' "$changelog"
}

list=$(releases)
case $mode in
  latest)
    awk -F '\t' '$1 == "RELEASE" { print $2, $3; found = 1; exit } END { exit !found }' <<<"$list"
    ;;
  releases)
    awk -F '\t' '$1 == "RELEASE" { printf "    <release version=\"%s\" date=\"%s\"/>\n", $2, $3 }' <<<"$list"
    ;;
  debian)
    package=${3:?the package name}
    maintainer=${4:?the maintainer, as Name <address>}
    # Each release an entry of the first packaging of its version, items wrapped at 78 columns.
    while IFS=$'\t' read -r kind first second; do
      if [ "$kind" = RELEASE ]; then
        [ -n "${date:-}" ] && printf '\n -- %s  %s\n\n' "$maintainer" "$date"
        date=$(LC_ALL=C date -u -d "$second 00:00:00" '+%a, %d %b %Y %H:%M:%S +0000')
        printf '%s (%s-1) unstable; urgency=medium\n\n' "$package" "$first"
      else
        printf '%s\n' "$first" | fold -s -w 74 | sed 's/ *$//; 1s/^/  * /; 2,$s/^/    /'
      fi
    done <<<"$list"
    [ -n "${date:-}" ] || { echo "from-changelog.sh: no release in $changelog" >&2; exit 1; }
    printf '\n -- %s  %s\n' "$maintainer" "$date"
    ;;
  *)
    echo "from-changelog.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
