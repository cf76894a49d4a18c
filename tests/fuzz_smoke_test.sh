#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a few seconds: any finding fails the test.
# CTest runs it in the build folder, where the fuzz build goes too (fuzz-smoke/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
exec "$top/fuzz/run" --seconds "${VEMLA_FUZZ_SMOKE_SECONDS:-4}" --build "$PWD/fuzz-smoke"
