# Sourced by the bench scripts: installs missing Debian packages and builds optimised in
# build-bench/ (or $VEMLA_BENCH_BUILD), with $VEMLA_JOBS jobs (default: the number of cores).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VEMLA_BENCH_BUILD:-$top/build-bench}

source "$top/scripts/lib/packages.sh"

# Installs what the build needs and builds the game, its front ends and the benchmarks in
# Release. GCC 12 at -O3 reports a false -Wrestrict inside std::string's operator+, so that one
# warning is shown but not made an error here.
build_release() {
  need_packages bench "${vemla_packages_game[@]}" "${vemla_packages_bench[@]}"
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMLA_TESTS=OFF -DVEMLA_BENCH=ON \
    -DCMAKE_CXX_FLAGS=-Wno-error=restrict >/dev/null
  cmake --build "$build" -j"$(vemla_jobs)" >/dev/null
}
