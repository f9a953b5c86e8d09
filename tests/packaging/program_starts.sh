#!/usr/bin/env bash
# program_starts.sh ROOT SCRATCH: starts ROOT/usr/bin/corvane (the unpacked package) on a private Xvfb screen,
# waits for its main frame, checks a screenshot of it, then opens a page through the desktop entry.
set -euo pipefail
root=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
chmod 700 "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }
pids=()
# Frames started through the desktop entry are no children of this script: their windows on its own
# screen name them.
cleanup() {
    local frames=()
    for w in $(xdotool search --name '^Corvane' 2>/dev/null || true); do
        p=$(xdotool getwindowpid "$w" 2>/dev/null) && frames+=("$p") || true
    done
    for p in "${frames[@]}" "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 3, so parallel runs never collide.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=:$(cat "$scratch/display")
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$scratch
# Recovery copies (and their lock) in the run's own state folder, never the user's.
export XDG_STATE_HOME=$scratch/state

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

# A page opened through the desktop entry, as a file manager opens it, goes to the frame that runs.
page="$scratch/my page.htm"
printf '<p>page</p>' >"$page"
PATH="$root/usr/bin:$PATH" gio launch "$root/usr/share/applications/corvane.desktop" "$page" \
    >"$scratch/launch.log" 2>&1 || { cat "$scratch/launch.log" >&2; fail "gio launch"; }
# Its window shows at the top left of the client area: the first rows, from the top, whose average
# colour across the window's title is the title bar's blue.
title_row() {
    import -window root "$scratch/screen.png"
    convert "$scratch/screen.png" -crop "120x${HEIGHT}+$((X + 30))+${Y}" +repage -scale "1x${HEIGHT}!" -depth 8 txt:- \
        | sed -nE 's/^0,([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4/p' | awk '!row && $4 - $2 > 60 { row = $1 + 1 } END { if (row) print row - 1 }'
}
row=""
for _ in $(seq 100); do
    row=$(title_row)
    [ -n "$row" ] && break
    sleep 0.1
done
[ -n "$row" ] || { cat "$scratch/corvane.log" >&2; fail "no page window appeared in the frame"; }
# Maximised, as by a double click on its title, the page names itself in the frame's title.
xdotool mousemove --window "$window" 90 $((row + 8)) click --repeat 2 --delay 80 1
named=""
for _ in $(seq 100); do
    named=$(xdotool getwindowname "$window")
    [ "$named" = "Corvane - [my page.htm]" ] && break
    sleep 0.1
done
[ "$named" = "Corvane - [my page.htm]" ] || fail "the frame is called \"$named\", not after the page"
frames=$(xdotool search --onlyvisible --name '^Corvane' 2>/dev/null || true)
[ "$frames" = "$window" ] || fail "the page opened in a frame of its own"

echo "program starts: ok, window $window ${WIDTH}x${HEIGHT}, screenshot $scratch/screen.png"
