#!/usr/bin/env bash
# The fixtures' running check (running.sh) on processes of its own: a live one runs; a zombie
# (ended, its parent not reaping it), one that has been reaped and a pid that is no number of
# a process (empty, a word) do not.
#   running_test.sh
set -euo pipefail
. "$(dirname "$0")/running.sh"
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; exit 1; fi; }

work=$(mktemp -d)
parent=""
trap '[ -n "$parent" ] && kill "$parent" 2>/dev/null; rm -rf "$work"' EXIT

# A parent that never waits: the child it starts ends and stays a zombie until the parent goes.
sh -c 'sleep 0 & echo $! >"$1"; exec sleep 600' sh "$work/zombie.pid" &
parent=$!
deadline=$((SECONDS + 30))
until [ -s "$work/zombie.pid" ] && zombie=$(cat "$work/zombie.pid") &&
  [ "$(awk '{print $3}' "/proc/$zombie/stat" 2>/dev/null)" = Z ]; do
  [ $SECONDS -lt $deadline ] || { echo "FAILED: no zombie made" >&2; exit 1; }
  sleep 0.05
done

check 'running "$parent"' "a live process runs"
check '! running "$zombie"' "a zombie does not run"
kill "$parent"
wait "$parent" 2>/dev/null || true
ended=$parent parent=""
check '! running "$ended"' "a reaped process does not run"
check '! running 999999999' "a pid beyond every process does not run"
check '! running ""' "an empty pid does not run"
check '! running self' "a word that is no pid does not run"
echo "running: live yes; zombie, reaped, no such pid no"
