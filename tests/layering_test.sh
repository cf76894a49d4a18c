#!/usr/bin/env bash
# Which part of the program may know which: every include points down the layers
#   platform <- puzzle <- draw <- screens <- save <- app <- frontends
# the puzzle knows nothing of pictures, and only the front ends reach the world outside the
# emulated PC (windowing, image and browser libraries, the standard streams).
# It checks the src/ beside it, or the one VEMLA_LAYERING_SOURCE names.
set -u
src=${VEMLA_LAYERING_SOURCE:-$(cd "$(dirname "$0")/../src" && pwd)}

layers=(platform puzzle draw screens save app frontends)
rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  layer=${rel%%/*}
  own=$(rank "$layer")
  if [ "$own" -lt 0 ]; then
    fail "$rel: $layer/ is not one of the layers (${layers[*]})"
    continue
  fi
  line_number=0
  while IFS= read -r line; do
    line_number=$((line_number + 1))
    # The game's own headers: "layer/file.hpp".
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z_]+)/ ]]; then
      target=${BASH_REMATCH[1]}
      theirs=$(rank "$target")
      if [ "$theirs" -lt 0 ]; then
        fail "$rel:$line_number includes \"$target/...\", which is no layer"
      elif [ "$theirs" -gt "$own" ]; then
        fail "$rel:$line_number: $layer/ includes $target/, a layer above it"
      fi
    fi
    [ "$layer" = frontends ] && continue
    # What only a front end may use.
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(SDL|png|emscripten|cairo|iostream|cstdio|stdio\.h|fstream) ]]; then
      fail "$rel:$line_number includes <${BASH_REMATCH[1]}...>, which belongs to a front end"
    fi
    code=${line%%//*}
    if [[ $code =~ (std::cout|std::cerr|std::clog|printf\(|puts\(|fputs\(|\<stderr\>|\<stdout\>) ]]; then
      fail "$rel:$line_number writes to a standard stream (${BASH_REMATCH[1]}): tell the front end instead"
    fi
  done <"$file"
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.hpp' \) -print0)

# The puzzle is data and pure functions: not even the display's header.
if grep -rn --include='*.[ch]pp' -E '#[[:space:]]*include[[:space:]]*"platform/(display|keyboard|pc|host|files)\.hpp"' \
  "$src/puzzle" >/dev/null; then
  while IFS= read -r hit; do fail "${hit#"$src"/}: the puzzle reaches the emulated PC"; done < <(
    grep -rn --include='*.[ch]pp' -E '#[[:space:]]*include[[:space:]]*"platform/(display|keyboard|pc|host|files)\.hpp"' "$src/puzzle")
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures layering faults in $src"
  exit 1
fi
echo "every include in $src points down the layers"
