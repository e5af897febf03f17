#!/usr/bin/env bash
# Stops what start_sway.sh started with the same state folder, and only that: the recorded
# pid while it still names sway, and the recorded runtime folder.
#   stop_sway.sh STATE
state=${1:?state folder}

. "$(dirname "$0")/../x_server/running.sh"
rm -f "$state/environment"
if [ -f "$state/sway.pid" ]; then
  pid=$(cat "$state/sway.pid")
  if [[ $pid =~ ^[0-9]+$ ]] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = sway ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do running "$pid" || break; sleep 0.05; done
  fi
  rm -f "$state/sway.pid"
fi
if [ -f "$state/runtime" ]; then
  runtime=$(cat "$state/runtime")
  # Only a folder that start_sway.sh makes.
  [[ $runtime =~ ^/tmp/hillmesh-sway\.[A-Za-z0-9]+$ ]] && rm -rf "$runtime"
  rm -f "$state/runtime"
fi
exit 0
