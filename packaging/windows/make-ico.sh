#!/usr/bin/env bash
# Packs square PNG pictures into one Windows icon file: make-ico.sh OUT.ico FILE.png...
# An .ico may hold PNG images as they are (Windows Vista and later read them at every size):
# a 6-byte header, one 16-byte entry per picture, then the pictures.
set -euo pipefail
out=${1:?usage: make-ico.sh OUT.ico FILE.png...}
shift
(($# > 0)) || { echo "make-ico.sh: no pictures" >&2; exit 2; }

# Little-endian 16- and 32-bit numbers as bytes.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }

# The width of a PNG from its header chunk (bytes 16..19, big-endian), after checking that it
# is a square PNG of at most 256 pixels.
png_size() {
  local signature width height
  signature=$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || { echo "make-ico.sh: $1 is not a PNG" >&2; return 1; }
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$1")
  [ "$width" = "$height" ] && ((width >= 1 && width <= 256)) ||
    { echo "make-ico.sh: $1 is ${width}x${height}, not square up to 256" >&2; return 1; }
  echo "$width"
}

sizes=()
for file in "$@"; do sizes+=("$(png_size "$file")"); done
{
  le16 0 && le16 1 && le16 $#  # reserved, type 1 (icon), the number of pictures
  offset=$((6 + 16 * $#))
  for i in "${!sizes[@]}"; do
    size=${sizes[$i]}
    bytes=$(stat -c %s "${@:i+1:1}")
    # Width and height (0 stands for 256), no palette, reserved, 1 plane, 32 bits a pixel.
    le16 $((size & 255 | (size & 255) << 8)) && le16 0 && le16 1 && le16 32
    le32 "$bytes" && le32 "$offset"
    offset=$((offset + bytes))
  done
  cat "$@"
} >"$out.tmp"
mv "$out.tmp" "$out"
