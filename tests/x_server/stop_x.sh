#!/usr/bin/env bash
# Stops what start_x.sh started with the same state folder, and only that: the processes whose
# pids it recorded there, each while the pid still names the program that was started (after a
# crash or a reboot the number may belong to something else). No other server is signalled,
# whatever display or lock it holds.
#   stop_x.sh STATE
state=${1:?state folder}

. "$(dirname "$0")/running.sh"
# The clients' record goes first, so that nothing reaches for a server on its way out.
rm -f "$state/environment"
for entry in openbox:openbox xvfb:Xvfb; do
  name=${entry%%:*} program=${entry#*:}
  [ -f "$state/$name.pid" ] || continue
  pid=$(cat "$state/$name.pid")
  if [[ $pid =~ ^[0-9]+$ ]] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$program" ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do running "$pid" || break; sleep 0.05; done
  fi
  rm -f "$state/$name.pid"
done
rm -f "$state/openbox.ready"
exit 0
