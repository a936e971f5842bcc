#!/usr/bin/env bash
# Builds and runs the analysis benchmark: ReadMP3Info against a plain read of the same bytes,
# and the memory of one analysis. Usage: bench/analysis.sh [BUILD_DIR] [SCRATCH_FOLDER]
# BUILD_DIR defaults to build-bench (configured here as an optimised build); the
# scratch folder needs 65 MiB of space and a file system with sparse files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
scratch=${2:-${TMPDIR:-/tmp}}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" -j2 --target analysis-bench
"$build/bench/analysis-bench" "$scratch"
