#!/usr/bin/env bash
# Starts Xvfb on display $1 with openbox, records their pids in $2, and returns once the window
# manager has taken the screen. $3 is the screen's resolution in dots per inch (96 when not
# given); $4, when given, names an extension the server leaves out (GLX: a display without
# OpenGL). Fails (does not skip) when either cannot be started.
set -euo pipefail
display=${1:?display}
state=${2:?state folder}
dpi=${3:-96}
without=()
[ -n "${4:-}" ] && without=(-extension "$4")
num=${display#:}
mkdir -p "$state"
"$(dirname "$0")/stop_x.sh" "$display" "$state" || true
if [ -f "/tmp/.X$num-lock" ]; then
  echo "display $display is held by another X server (pid $(tr -d ' ' < "/tmp/.X$num-lock")); pick another display" >&2
  exit 1
fi

command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
command -v openbox >/dev/null || { echo "openbox is not installed" >&2; exit 1; }

setsid Xvfb "$display" -screen 0 1280x1024x24 -dpi "$dpi" -nolisten tcp -noreset "${without[@]}" \
  >"$state/xvfb.log" 2>&1 < /dev/null &
echo $! > "$state/xvfb.pid"

deadline=$((SECONDS + 20))
until [ -S "/tmp/.X11-unix/X$num" ] && DISPLAY=$display xdpyinfo >/dev/null 2>&1; do
  if [ $SECONDS -ge $deadline ]; then echo "Xvfb did not start:" >&2; cat "$state/xvfb.log" >&2; exit 1; fi
  sleep 0.1
done

DISPLAY=$display setsid openbox --sm-disable >"$state/openbox.log" 2>&1 < /dev/null &
echo $! > "$state/openbox.pid"
until DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if [ $SECONDS -ge $deadline ]; then echo "openbox did not start:" >&2; cat "$state/openbox.log" >&2; exit 1; fi
  sleep 0.1
done
echo "X server $display with openbox is up"
