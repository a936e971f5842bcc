#!/usr/bin/env bash
# Slicing speed and memory (not a test). For a 256 MiB and a 64 MiB source, each cut into 16
# tracks with a warm cache, times `varnock-cli slice` and a run through the progress dialog with
# live gauges (offscreen) against `cp` of the same source into the same folder, alternating the
# three over several rounds, and prints the medians, their ratios to cp (goals: at most 1.5 for
# the command line, 2.5 for the dialog) and each one's peak memory (goal: the same for both
# sources). The dialog's time is that of its run, from the press of Slice until the run has
# ended, as bench/slice-dialog-bench reports it; its whole process, Qt's start-up included, is
# shown beside it.
#
# Usage: bench/slice.sh [BUILD_DIR] [ROUNDS]      (defaults: build, 7)
set -euo pipefail

build=${1:-build}
rounds=${2:-7}
cd "$(dirname "$0")/.."
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2 --target varnock-cli slice-dialog-bench
cli="$build/cli/varnock-cli"
dialog="$build/bench/slice-dialog-bench"
[ -x /usr/bin/time ] || { echo "slice.sh: GNU time is missing; run scripts/deps.sh" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/varnock-slice-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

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
run_dialog() {
    # The driver prints "run_us <microseconds> tracks <count>"; measure adds its own line.
    # shellcheck disable=SC2086 # the finish times are separate arguments
    measure env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$dialog" "$source" "$out/track.mp3" $finish_times \
        >"$work/dialog.out"
    local run_us tracks
    run_us=$(awk '$1 == "run_us" { print $2 }' "$work/dialog.out")
    tracks=$(find "$out" -name 'track*.mp3' | wc -l)
    if [ -z "$run_us" ] || [ "$tracks" -ne 16 ]; then
        echo "slice.sh: the dialog's run made $tracks tracks instead of 16" >&2
        exit 1
    fi
    echo "$run_us $(tail -1 "$work/dialog.out")" >>"$work/dialog.runs"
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
    : >"$work/dialog.runs"
    local runners=(run_cp run_slice run_dialog)
    for r in $(seq "$rounds"); do
        # Rotate which goes first, so none always inherits another's writeback.
        for i in 0 1 2; do
            fresh_out && "${runners[(r + i) % 3]}"
        done
    done
    rm -rf "$out" "$source"

    local cp_us slice_us dialog_us dialog_process_us
    cp_us=$(cut -d' ' -f1 "$work/cp.runs" | median)
    slice_us=$(cut -d' ' -f1 "$work/slice.runs" | median)
    dialog_us=$(cut -d' ' -f1 "$work/dialog.runs" | median)
    dialog_process_us=$(cut -d' ' -f2 "$work/dialog.runs" | median)
    peak[cp$mib]=$(cut -d' ' -f2 "$work/cp.runs" | maximum)
    peak[slice$mib]=$(cut -d' ' -f2 "$work/slice.runs" | maximum)
    peak[dialog$mib]=$(cut -d' ' -f3 "$work/dialog.runs" | maximum)
    echo "$mib MiB source, 16 tracks, median of $rounds runs each:"
    awk -v cp="$cp_us" -v sl="$slice_us" -v dl="$dialog_us" -v dp="$dialog_process_us" \
        -v pcp="${peak[cp$mib]}" -v psl="${peak[slice$mib]}" -v pdl="${peak[dialog$mib]}" 'BEGIN {
        printf "  cp                  %7.3f s   peak %6d KiB\n", cp / 1e6, pcp
        printf "  varnock-cli slice   %7.3f s   peak %6d KiB   ratio to cp %.2f (goal <= 1.5)\n",
            sl / 1e6, psl, sl / cp
        printf "  progress dialog     %7.3f s   peak %6d KiB   ratio to cp %.2f (goal <= 2.5)\n",
            dl / 1e6, pdl, dl / cp
        printf "    (its whole process, Qt start-up included: %.3f s, ratio %.2f)\n", dp / 1e6, dp / cp
    }'
}

bench_source 256
bench_source 64
echo "varnock-cli slice peak memory: ${peak[slice64]} KiB for 64 MiB, ${peak[slice256]} KiB for 256 MiB"
echo "progress dialog peak memory:   ${peak[dialog64]} KiB for 64 MiB, ${peak[dialog256]} KiB for 256 MiB"
