#!/usr/bin/env bash
# Stops the X server and window manager that start_x.sh started for display $1.
display=${1:?display}
state=${2:?state folder}
num=${display#:}

# Running: exists and is not a zombie waiting for its new parent to reap it.
running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
# A recorded pid is only signalled while it still names the program that was started: after
# a reboot or a crash it may belong to something else.
for entry in openbox:openbox xvfb:Xvfb; do
  name=${entry%%:*} program=${entry#*:}
  if [ -f "$state/$name.pid" ]; then
    pid=$(cat "$state/$name.pid")
    if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$program" ]; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do running "$pid" || break; sleep 0.1; done
    fi
    rm -f "$state/$name.pid"
  fi
done
# A virtual server left over from an earlier run that lost its pid file. Only an Xvfb is
# stopped: a display held by any other X server is someone's desktop, not ours.
if [ -f "/tmp/.X$num-lock" ]; then
  pid=$(tr -d ' ' < "/tmp/.X$num-lock" 2>/dev/null || true)
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "Xvfb" ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do running "$pid" || break; sleep 0.1; done
  fi
  # A lock whose server is gone is stale.
  if [ -z "$pid" ] || ! running "$pid"; then rm -f "/tmp/.X$num-lock" "/tmp/.X11-unix/X$num"; fi
fi
exit 0
