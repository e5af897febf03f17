#!/usr/bin/env bash
# Stops the X server and window manager that start_x.sh started for display $1.
display=${1:?display}
state=${2:?state folder}
num=${display#:}
for name in openbox xvfb; do
  if [ -f "$state/$name.pid" ]; then
    kill "$(cat "$state/$name.pid")" 2>/dev/null || true
    rm -f "$state/$name.pid"
  fi
done
# A server left over from an earlier run that lost its pid file.
if [ -f "/tmp/.X$num-lock" ]; then
  pid=$(tr -d ' ' < "/tmp/.X$num-lock")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  rm -f "/tmp/.X$num-lock" "/tmp/.X11-unix/X$num"
fi
exit 0
