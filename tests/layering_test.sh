#!/usr/bin/env bash
# Which part of the program may know which: every include points down the layers
#   platform <- puzzle <- draw <- screens <- save <- app <- frontends
# the puzzle knows nothing of pictures, and only the front ends reach the world outside the
# emulated PC (windowing, image and browser libraries, the standard streams). Within frontends/
# the window (sdl/), the headless tool (headless/) and the page (web/) stand apart: each may use
# exports/ and shared/, and exports/ only shared/.
# It checks the src/ beside it, or the one VEMLA_LAYERING_SOURCE names, after checking itself on
# includes it must refuse and allow.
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

# The parts of frontends/ that each part may include besides itself.
declare -A frontend_uses=([shared]="" [exports]="shared" [sdl]="shared exports"
  [headless]="shared exports" [web]="shared exports")

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Every fault in the tree $1, one line each; the count in $failures.
check_tree() {
  local src=$1 file rel layer own line line_number target theirs code part used
  failures=0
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
      if [ "$layer" = frontends ] &&
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"frontends/([a-z_]+)/ ]]; then
        used=${BASH_REMATCH[1]}
        part=${rel#frontends/}
        part=${part%%/*}
        if [ -z "${frontend_uses[$part]+set}" ]; then
          fail "$rel:$line_number: frontends/$part/ is not one of the front ends' parts (${!frontend_uses[*]})"
        elif [ "$used" != "$part" ] && [[ " ${frontend_uses[$part]} " != *" $used "* ]]; then
          fail "$rel:$line_number: frontends/$part/ includes frontends/$used/, which it may not use"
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
  if [ -d "$src/puzzle" ] && grep -rn --include='*.[ch]pp' -E '#[[:space:]]*include[[:space:]]*"platform/(display|keyboard|pc|host|files)\.hpp"' \
    "$src/puzzle" >/dev/null; then
    while IFS= read -r hit; do fail "${hit#"$src"/}: the puzzle reaches the emulated PC"; done < <(
      grep -rn --include='*.[ch]pp' -E '#[[:space:]]*include[[:space:]]*"platform/(display|keyboard|pc|host|files)\.hpp"' "$src/puzzle")
  fi
}

# The check itself, on one-file trees: each include here is refused or allowed as it says.
cases=(
  "refused frontends/sdl/a.cpp frontends/headless/options.hpp"
  "refused frontends/sdl/a.cpp frontends/web/spoken.hpp"
  "refused frontends/headless/a.cpp frontends/sdl/window_host.hpp"
  "refused frontends/web/a.cpp frontends/sdl/report.hpp"
  "refused frontends/web/a.hpp frontends/headless/icon.hpp"
  "refused frontends/exports/a.cpp frontends/headless/options.hpp"
  "refused frontends/shared/a.cpp frontends/exports/puz_file.hpp"
  "refused frontends/shared/a.cpp frontends/web/spoken.hpp"
  "refused save/a.cpp app/game.hpp"
  "allowed frontends/sdl/a.cpp frontends/sdl/window_host.hpp"
  "allowed frontends/sdl/a.cpp frontends/exports/print_layout.hpp"
  "allowed frontends/headless/a.cpp frontends/shared/result.hpp"
  "allowed frontends/web/a.cpp frontends/exports/puz_file.hpp"
  "allowed frontends/exports/a.cpp frontends/shared/result.hpp"
  "allowed frontends/shared/a.cpp save/progress_file.hpp"
)
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
self_faults=0
for c in "${cases[@]}"; do
  read -r expected file header <<<"$c"
  rm -rf "${fixture:?}"/*
  mkdir -p "$fixture/$(dirname "$file")"
  printf '#include "%s"\n' "$header" >"$fixture/$file"
  said=$(check_tree "$fixture")
  if [ "$expected" = refused ] && [ -z "$said" ]; then
    echo "SELF-CHECK FAIL: $file including \"$header\" was let through"
    self_faults=$((self_faults + 1))
  elif [ "$expected" = allowed ] && [ -n "$said" ]; then
    echo "SELF-CHECK FAIL: $file including \"$header\" was refused: $said"
    self_faults=$((self_faults + 1))
  fi
done
[ "$self_faults" -eq 0 ] || exit 1

check_tree "$src"

if [ "$failures" -gt 0 ]; then
  echo "$failures layering faults in $src"
  exit 1
fi
echo "every include in $src points down the layers"
