#!/usr/bin/env bash
# Slicing speed and memory (not a test). For a 256 MiB and a 64 MiB source, each cut into 16
# tracks with a warm cache, times `varnock-cli slice` against `cp` of the same source into the
# same folder, alternating the two over several rounds, and prints the medians, their ratio
# (goal: at most 1.5) and each command's peak memory (goal: the same for both sources).
#
# Usage: bench/slice.sh [BUILD_DIR] [ROUNDS]      (defaults: build, 7)
set -euo pipefail

build=${1:-build}
rounds=${2:-7}
cli="$build/cli/varnock-cli"
[ -x "$cli" ] || { echo "slice.sh: no $cli; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "slice.sh: GNU time is missing; run scripts/deps.sh" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/varnock-slice-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A real MPEG-1 Layer III header (128 kbit/s, 44,100 Hz) in front of random bytes.
make_source() { # MIB PATH
    { printf '\xff\xfb\x90\x64'; head -c $(($1 * 1048576 - 4)) /dev/urandom; } >"$2"
}

# Fifteen evenly spaced finish times; --to-end adds the sixteenth track.
finishes() { # BYTES
    local seconds=$(($1 * 8 / 128000)) k s
    for k in $(seq 1 15); do
        s=$((seconds * k / 16))
        printf '%d:%02d ' $((s / 60)) $((s % 60))
    done
}

# Runs a command with written data flushed beforehand; prints "<microseconds> <peak KiB>".
measure() {
    sync
    local t0 t1
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/peak" "$@"
    t1=$(date +%s%N)
    echo "$(((t1 - t0) / 1000)) $(cat "$work/peak")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -n | tail -1; }

declare -A peak

run_cp() { measure cp "$source" "$out/copy.mp3" >>"$work/cp.runs"; }
run_slice() {
    # shellcheck disable=SC2086 # the finish times are separate arguments
    measure "$cli" slice "$source" "$out/track.mp3" $finish_times --to-end >>"$work/slice.runs"
    local tracks
    tracks=$(find "$out" -name 'track*.mp3' | wc -l)
    [ "$tracks" -eq 16 ] || { echo "slice.sh: $tracks tracks instead of 16" >&2; exit 1; }
}
fresh_out() { rm -rf "$out" && mkdir "$out"; }

bench_source() { # MIB
    local mib=$1 r
    source="$work/source.mp3"
    out="$work/out"
    make_source "$mib" "$source"
    finish_times=$(finishes $((mib * 1048576)))
    cat "$source" >/dev/null # warm the cache
    : >"$work/cp.runs"
    : >"$work/slice.runs"
    for r in $(seq "$rounds"); do
        # Alternate which goes first, so neither always inherits the other's writeback.
        if ((r % 2)); then
            fresh_out && run_cp
            fresh_out && run_slice
        else
            fresh_out && run_slice
            fresh_out && run_cp
        fi
    done
    rm -rf "$out" "$source"

    local cp_us slice_us
    cp_us=$(cut -d' ' -f1 "$work/cp.runs" | median)
    slice_us=$(cut -d' ' -f1 "$work/slice.runs" | median)
    peak[cp$mib]=$(cut -d' ' -f2 "$work/cp.runs" | maximum)
    peak[slice$mib]=$(cut -d' ' -f2 "$work/slice.runs" | maximum)
    echo "$mib MiB source, 16 tracks, median of $rounds runs each:"
    awk -v cp="$cp_us" -v sl="$slice_us" -v pcp="${peak[cp$mib]}" -v psl="${peak[slice$mib]}" 'BEGIN {
        printf "  cp                  %7.3f s   peak %6d KiB\n", cp / 1e6, pcp
        printf "  varnock-cli slice   %7.3f s   peak %6d KiB   ratio to cp %.2f (goal <= 1.5)\n",
            sl / 1e6, psl, sl / cp
    }'
}

bench_source 256
bench_source 64
echo "varnock-cli slice peak memory: ${peak[slice64]} KiB for 64 MiB, ${peak[slice256]} KiB for 256 MiB"
