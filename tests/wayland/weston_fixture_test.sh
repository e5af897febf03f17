#!/usr/bin/env bash
# The weston fixture (start_weston.sh, stop_weston.sh) on its own, on the X server $DISPLAY:
# its record names XWayland's display, which answers and has weston's X window manager on it;
# the stop ends weston with its XWayland, frees that display and removes the runtime folder.
#   DISPLAY=:N weston_fixture_test.sh WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=${1:?work folder}

. "$(dirname "$0")/../x_server/running.sh"
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; exit 1; fi; }

rm -rf "$work"
trap '"$here/stop_weston.sh" "$work"' EXIT
"$here/start_weston.sh" "$work"

xwayland=$(sed -n 's/^DISPLAY=//p' "$work/environment")
check '[[ $xwayland =~ ^:[0-9]+$ ]] && [ "$xwayland" != "$DISPLAY" ]' \
  "a display of its own: $xwayland"
check 'DISPLAY=$xwayland xdpyinfo >/dev/null 2>&1' "XWayland answers"
check 'DISPLAY=$xwayland xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
  "weston's X window manager runs on XWayland"
weston=$(cat "$work/weston.pid")
server=$(ps -o pid=,comm= --ppid "$weston" | awk '$2 == "Xwayland" {print $1}')
check '[ -n "$server" ]' "XWayland is weston's child"
runtime=$(cat "$work/runtime")

"$here/stop_weston.sh" "$work"
check '! running "$weston"' "the stop ends weston"
check '! running "$server"' "the stop ends XWayland"
# weston removes XWayland's lock once it sees XWayland gone, which under load can come a moment
# after both have ended.
for _ in $(seq 200); do [ -e "/tmp/.X${xwayland#:}-lock" ] || break; sleep 0.05; done
check '[ ! -e "/tmp/.X${xwayland#:}-lock" ]' "XWayland's display is free again"
check '[ ! -e "$runtime" ]' "the stop removes the runtime folder"
check '[ ! -e "$work/environment" ]' "the stop removes the record"
echo "weston with XWayland on $xwayland: up, then stopped with all it started"
