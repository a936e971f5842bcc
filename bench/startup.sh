#!/usr/bin/env bash
# Benchmark (not a test): Varnock's start-up time to its first painted window against a minimal
# Qt Widgets program built in the same tree and measured in the same run, and the CPU time that
# Varnock uses while it sits idle for ten seconds. Runs under Xvfb; prints figures.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]        (defaults: build, 15)
#
# Goals: a start-up ratio of at most 1.5, and no idle CPU time worth measuring.
set -euo pipefail

if [ "${1:-}" = --inside ]; then
    shift
    build=$1 runs=$2
    app=$build/bench/varnock-bench
    minimal=$build/bench/varnock-bench-minimal

    # Milliseconds from starting a program until it has ended after its first paint.
    run_ms() {
        local start end
        start=$(date +%s%N)
        "$1" >/dev/null 2>&1
        end=$(date +%s%N)
        echo $(((end - start) / 1000000))
    }
    median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

    run_ms "$app" >/dev/null # warm the caches
    run_ms "$minimal" >/dev/null
    app_times=() minimal_times=()
    for _ in $(seq "$runs"); do
        app_times+=("$(run_ms "$app")")
        minimal_times+=("$(run_ms "$minimal")")
    done
    app_median=$(printf '%s\n' "${app_times[@]}" | median)
    minimal_median=$(printf '%s\n' "${minimal_times[@]}" | median)
    echo "Start-up to first painted window, median of $runs runs:"
    echo "  varnock          ${app_median} ms   (${app_times[*]})"
    echo "  minimal Qt app   ${minimal_median} ms   (${minimal_times[*]})"
    awk -v a="$app_median" -v m="$minimal_median" \
        'BEGIN { r = a / m; printf "  ratio            %.2f   (goal: at most 1.5) %s\n", r, (r <= 1.5 ? "met" : "NOT MET") }'

    # Idle CPU: the program's user and system time over ten seconds with its window shown.
    "$build/app/varnock-smoke" >/dev/null 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --name '^Varnock$' >/dev/null
    sleep 1
    ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    before=$(ticks)
    sleep 10
    after=$(ticks)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    hz=$(getconf CLK_TCK)
    awk -v t=$((after - before)) -v hz="$hz" \
        'BEGIN { printf "Idle CPU time over 10 s: %.0f ms (%.2f %% of one core; goal: none worth measuring)\n", t * 1000 / hz, t * 100 / hz / 10 }'
    exit 0
fi

cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (Debian package xvfb)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target varnock-bench varnock-bench-minimal varnock-smoke
build=$(cd "$build" && pwd)

# Both programs start as on any later start: their stores say this version saved them, so no
# readme is opened.
for store in "$build/bench/store" "$build/tests/smoke/store"; do
    mkdir -p "$store"
    printf '[Software]\nHollenby\\Varnock\\Version=1.2\n' >"$store/Varnock.ini"
done

unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1024x768x24" bash "$(pwd)/bench/startup.sh" --inside "$build" "$runs"
