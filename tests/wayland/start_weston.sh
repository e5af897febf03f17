#!/usr/bin/env bash
# Starts weston with its X11 backend as a window on the X server $DISPLAY, with XWayland, and
# returns once XWayland answers; stop_weston.sh with the same state folder stops it again.
#   DISPLAY=:N start_weston.sh STATE
# XWayland is weston's own X server: X clients on it are managed by weston's X window manager,
# which is what the tests under it are about.
#
# The state folder keeps the same record as the X server fixture's:
#   STATE/weston.pid    weston's pid, checked by name before the stop signals it;
#   STATE/runtime       weston's runtime folder (XDG_RUNTIME_DIR), removed by the stop;
#   STATE/environment   DISPLAY=:N, XWayland's display; written last, once it answers.
set -euo pipefail
state=${1:?state folder}
here=$(cd "$(dirname "$0")" && pwd)
: "${DISPLAY:?DISPLAY: the X server to open the weston window on}"

command -v weston >/dev/null || { echo "weston is not installed" >&2; exit 1; }
command -v Xwayland >/dev/null || { echo "Xwayland is not installed (xwayland)" >&2; exit 1; }

mkdir -p "$state"
state=$(cd "$state" && pwd)
"$here/stop_weston.sh" "$state"

started=false
trap '$started || "$here/stop_weston.sh" "$state"' EXIT

runtime=$(mktemp -d /tmp/hillmesh-weston.XXXXXX)
chmod 0700 "$runtime"
echo "$runtime" >"$state/runtime"

setsid env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
  weston --backend=x11-backend.so --xwayland --config="$here/weston.ini" --socket=wayland-weston \
  --width=1024 --height=768 >"$state/weston.log" 2>&1 </dev/null &
pid=$!
echo "$pid" >"$state/weston.pid"

. "$(dirname "$0")/../x_server/running.sh"
fail() { echo "$1" >&2; cat "$state/weston.log" >&2; exit 1; }

deadline=$((SECONDS + 30))
xwayland=""
until [ -n "$xwayland" ]; do
  running "$pid" || fail "weston ended at start:"
  [ $SECONDS -lt $deadline ] || fail "weston did not start XWayland:"
  sleep 0.05
  xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\)$/\1/p' "$state/weston.log")
done
# XWayland starts on the first client; this one waits for it.
until DISPLAY=$xwayland xdpyinfo >/dev/null 2>&1; do
  running "$pid" || fail "weston ended at start:"
  [ $SECONDS -lt $deadline ] || fail "XWayland on $xwayland does not answer:"
  sleep 0.05
done

echo "DISPLAY=$xwayland" >"$state/environment.new"
mv "$state/environment.new" "$state/environment"
started=true
echo "weston is up with XWayland on $xwayland (recorded in $state/environment)"
