#!/usr/bin/env bash
# dev_run_needs_display.sh SOURCE_DIR: ./dev.sh run without a display ends at once, non-zero, with one line
# that says why, before it installs or builds anything.
set -uo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash "$1/dev.sh" run 2>&1 </dev/null)
status=$?
echo "$output"
[ "$status" -ne 0 ] || fail "dev.sh run ended with 0"
[ "$(wc -l <<<"$output")" -eq 1 ] || fail "dev.sh run said more than one line"
grep -q 'needs a graphical session' <<<"$output" || fail "dev.sh run did not say it needs a graphical session"
grep -q 'xvfb-run' <<<"$output" || fail "dev.sh run did not name xvfb-run"
echo "dev.sh run without a display: ok"
