#!/usr/bin/env bash
# on-xvfb.sh COMMAND...: runs COMMAND on a private Xvfb screen of its own through Qt's X11 platform, for
# the few tests whose subject only a real X server shows (window activation, keyboard focus).
set -euo pipefail
scratch=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
# Xvfb picks a free display itself and writes its number to fd 3, so parallel runs never collide.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
chmod 700 "$scratch"
DISPLAY=:$(cat "$scratch/display") QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$scratch "$@"
