#!/usr/bin/env bash
# The resident memory of a viewer under a key soak: starts PROGRAM on the X display in DISPLAY,
# taps numpad plus up to level 100, then runs of minus down to 40 and plus back up to 100
# until SECONDS have passed, and prints the resident size (VmRSS) at level 100 after each run.
# The keys go through the X server, as a person's would. Stops only the program it started.
#   resident_soak.sh PROGRAM SECONDS KEYS_TOOL
# KEYS_TOOL is hillmesh-x-keys from the build. Not a test: a measurement, run by hand.
set -euo pipefail
program=${1:?program}
seconds=${2:?seconds}
keys=${3:?hillmesh-x-keys}

"$program" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
taps() { local n=$1 key=$2; local list=(); for ((i = 0; i < n; i++)); do list+=("$key"); done; "$keys" "$pid" "${list[@]}"; }

# The programs start at level 40 or below: 100 taps reach 100 from anywhere.
taps 100 kp+
first=$(rss)
echo "after the first run to 100: $first kB"
start=$SECONDS
runs=0
highest=$first
while (( SECONDS - start < seconds )); do
  taps 60 kp-
  taps 60 kp+
  runs=$((runs + 1))
  now=$(rss)
  (( now > highest )) && highest=$now
  echo "run $runs at $((SECONDS - start)) s: $now kB ($((now - first)) kB from the first)"
done
echo "after $runs runs in $((SECONDS - start)) s: $(rss) kB, highest $highest kB, first $first kB"
