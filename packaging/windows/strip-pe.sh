#!/usr/bin/env bash
# Strips a Windows program or DLL: strip-pe.sh STRIP IN OUT
# strip writes a new PE header, with the time of now in it unless SOURCE_DATE_EPOCH names
# another; 0 when it is unset, as the linker writes (--no-insert-timestamp), so that the same
# program strips to the same bytes at any time.
set -euo pipefail
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-0} exec "$1" -o "$3" "$2"
