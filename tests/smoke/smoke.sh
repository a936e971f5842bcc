#!/usr/bin/env bash
# Smoke test of the real program under Xvfb: starts it with its settings store in a folder of the
# build tree, finds its window titled "Varnock" with a client area of 474 × 200 pixels, saves a
# screenshot as a test artefact, closes the window with Alt+F4 (through a window manager, as a
# user would) and checks that the store then holds "Version" "1.2".
#
#   smoke.sh PROGRAM STORE_FOLDER ARTEFACT_FOLDER
#
# PROGRAM must be built with STORE_FOLDER as its store (the build's varnock-smoke). Exits 77
# (skipped) when xvfb-run is missing.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    if ! command -v xvfb-run >/dev/null 2>&1; then
        echo "SKIPPED: xvfb-run is not installed (Debian package xvfb); no real window to test."
        exit 77
    fi
    [ $# -eq 3 ] || { echo "usage: $0 PROGRAM STORE_FOLDER ARTEFACT_FOLDER" >&2; exit 2; }
    for tool in xdotool xwininfo xprop openbox; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "FAIL: $tool is missing (scripts/deps.sh installs it)"
            exit 1
        }
    done
    program=$1 store=$2 artefacts=$3
    rm -rf "$store"
    mkdir -p "$store" "$artefacts"
    rm -f "$artefacts"/smoke-screenshot.*
    fbdir=$(mktemp -d)
    trap 'rm -rf "$fbdir"' EXIT
    unset QT_QPA_PLATFORM
    status=0
    xvfb-run -a -s "-screen 0 1024x768x24 -fbdir $fbdir" \
        bash "$0" --inside "$program" "$store" "$artefacts" "$fbdir" || status=$?
    exit "$status"
fi

shift
program=$1 store=$2 artefacts=$3 fbdir=$4
fail() {
    echo "FAIL: $*"
    exit 1
}
log=$artefacts/smoke-program.log

openbox --sm-disable >"$artefacts/smoke-openbox.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

"$program" >"$log" 2>&1 &
pid=$!

# The first start of this version opens the readme; where the desktop has no program for it,
# the "Error" box comes first and is dismissed as a user would.
wid=
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended by itself: $(cat "$log")"
    error=$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null | head -1 || true)
    if [ -n "$error" ]; then
        echo "The readme box was shown (no program for Readme.rtf here); pressing OK."
        xdotool windowactivate --sync "$error" key --clearmodifiers Return || true
    fi
    wid=$(xdotool search --onlyvisible --name '^Varnock$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "no visible window titled \"Varnock\" within 20 s"
echo "Found the window \"Varnock\": $wid"

geometry=$(xwininfo -id "$wid")
width=$(awk '/^ *Width:/ { print $2 }' <<<"$geometry")
height=$(awk '/^ *Height:/ { print $2 }' <<<"$geometry")
echo "Client area: $width x $height"
[ "$width" = 474 ] && [ "$height" = 200 ] || fail "client area is $width x $height, not 474 x 200"

# The screenshot: Xvfb keeps its screen as an XWD file in fbdir.
sleep 0.5
cp "$fbdir/Xvfb_screen0" "$artefacts/smoke-screenshot.xwd"
if command -v convert >/dev/null 2>&1; then
    convert "xwd:$artefacts/smoke-screenshot.xwd" "$artefacts/smoke-screenshot.png" 2>/dev/null &&
        rm -f "$artefacts/smoke-screenshot.xwd" || true
fi
echo "Screenshot: $(ls "$artefacts"/smoke-screenshot.*)"

xdotool windowactivate --sync "$wid"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end within 10 s of Alt+F4"
fi
wait "$pid" || fail "the program ended with status $?"
pid=

ini=$store/Varnock.ini
[ -f "$ini" ] || fail "no store file $ini after closing"
grep -qx 'Hollenby\\Varnock\\Version=1\.2' "$ini" || fail "the store holds no Version 1.2: $(cat "$ini")"
echo "The store holds Version 1.2 after Alt+F4."
echo "1 passed, 0 failed"
