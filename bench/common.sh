# Sourced by the bench scripts: installs missing Debian packages and builds optimised in
# build-bench/ (or $VEMLA_BENCH_BUILD).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VEMLA_BENCH_BUILD:-$top/build-bench}

# Installs the Debian packages that are missing.
need_packages() {
  local missing=() p sudo=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "bench: installing ${missing[*]}" >&2
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Installs what the build needs and builds the game, its front ends and the benchmarks in
# Release. GCC 12 at -O3 reports a false -Wrestrict inside std::string's operator+, so that one
# warning is shown but not made an error here.
build_release() {
  "$top/scripts/setup" "$build" -DCMAKE_BUILD_TYPE=Release -DVEMLA_TESTS=OFF -DVEMLA_BENCH=ON \
    -DCMAKE_CXX_FLAGS=-Wno-error=restrict >/dev/null
}
