#!/usr/bin/env bash
# Stops what start_weston.sh started with the same state folder, and only that: the recorded
# pid while it still names weston, then whatever of its own children (XWayland, its shell
# helpers) outlived it, and the recorded runtime folder.
#   stop_weston.sh STATE
state=${1:?state folder}

. "$(dirname "$0")/../x_server/running.sh"
rm -f "$state/environment"
if [ -f "$state/weston.pid" ]; then
  pid=$(cat "$state/weston.pid")
  if [[ $pid =~ ^[0-9]+$ ]] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = weston ]; then
    children=$(ps -o pid= --ppid "$pid" || true)
    kill "$pid" 2>/dev/null || true
    # weston ends its XWayland and removes its lock itself; a loaded machine may need a while.
    for _ in $(seq 300); do running "$pid" || break; sleep 0.05; done
    for child in $children; do
      running "$child" || continue
      kill "$child" 2>/dev/null || true
      for _ in $(seq 100); do running "$child" || break; sleep 0.05; done
    done
  fi
  rm -f "$state/weston.pid"
fi
if [ -f "$state/runtime" ]; then
  runtime=$(cat "$state/runtime")
  [[ $runtime =~ ^/tmp/hillmesh-weston\.[A-Za-z0-9]+$ ]] && rm -rf "$runtime"
  rm -f "$state/runtime"
fi
exit 0
