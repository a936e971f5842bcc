#!/usr/bin/env bash
# Runs a built fuzzer for a bounded time, seeded with the MP3 fixtures and its dictionary.
# Usage: tests/fuzz/run.sh FUZZER [SECONDS]   (default 60 seconds)
# Exits non-zero when the fuzzer finds a crash, a leak or a sanitizer report; the input that
# caused it is left in the current folder as crash-*, leak-* or timeout-*.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 FUZZER [SECONDS]" >&2
    exit 2
fi
fuzzer=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

# New inputs go to a scratch corpus; the fixtures are only read.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT

"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$here/analysis.dict" "$corpus" "$here/../fixtures"
