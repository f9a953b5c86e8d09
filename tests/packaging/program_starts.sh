#!/usr/bin/env bash
# program_starts.sh ROOT SCRATCH: starts ROOT/usr/bin/corvane (the unpacked package) on a private Xvfb screen,
# waits for its main frame, and checks a screenshot of it.
set -euo pipefail
root=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
chmod 700 "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

# Xvfb picks a free display itself and writes its number to fd 3, so parallel runs never collide.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=:$(cat "$scratch/display")
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$scratch

"$root/usr/bin/corvane" >"$scratch/corvane.log" 2>&1 &
app=$!
pids+=($app)

window=""
for _ in $(seq 200); do
    kill -0 "$app" 2>/dev/null || { cat "$scratch/corvane.log" >&2; fail "corvane exited"; }
    window=$(xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { cat "$scratch/corvane.log" >&2; fail "no window named Corvane appeared"; }

# Launchers match the running window to the desktop entry through StartupWMClass.
xdotool search --class '^corvane$' | grep -qx "$window" || fail "the main frame's window class is not corvane"

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -ge 200 ] && [ "$HEIGHT" -ge 150 ] || fail "main frame is only ${WIDTH}x${HEIGHT}"

import -window root "$scratch/screen.png"
# The frame paints its white client area and a grey menu and speed bar: the screen is not one colour.
colours=$(convert "$scratch/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -unique-colors -format '%w' info:)
[ "$colours" -ge 3 ] || fail "the main frame's screenshot has $colours colours"
white=$(convert "$scratch/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fill black +opaque white \
        -format '%[fx:mean]' info:)
awk -v w="$white" 'BEGIN { exit !(w > 0.3) }' || fail "no white client area in the screenshot (white share $white)"
echo "program starts: ok, window $window ${WIDTH}x${HEIGHT}, screenshot $scratch/screen.png"
