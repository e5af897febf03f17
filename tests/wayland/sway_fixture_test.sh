#!/usr/bin/env bash
# The sway fixture (start_sway.sh, stop_sway.sh) on its own: two fixtures at once, each with a
# socket of its own that this process reaches by its recorded path alone, one 1280 x 800 output
# at scale 1 that grim can take; under root, sway runs as nobody in a folder only nobody may
# enter. A stale record naming a live process of another program leaves that process alone.
# The stop ends sway and removes the folder and the record.
#   sway_fixture_test.sh WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=${1:?work folder}

. "$(dirname "$0")/../x_server/running.sh"
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; exit 1; fi; }
recorded() { sed -n "s/^$2=//p" "$work/$1/environment"; }

rm -rf "$work"
mkdir -p "$work/a" "$work/b"
sleep 600 &
bystander=$!
trap 'kill "$bystander"; "$here/stop_sway.sh" "$work/a"; "$here/stop_sway.sh" "$work/b"' EXIT
echo "$bystander" >"$work/a/sway.pid"

"$here/start_sway.sh" "$work/a" >"$work/a.out" 2>&1 & starting_a=$!
"$here/start_sway.sh" "$work/b" >"$work/b.out" 2>&1 & starting_b=$!
wait "$starting_a" || { cat "$work/a.out" >&2; check false "a starts"; }
wait "$starting_b" || { cat "$work/b.out" >&2; check false "b starts"; }
check 'running "$bystander"' "the process named by the stale record is still running"

for n in a b; do
  socket=$(recorded $n WAYLAND_DISPLAY)
  ipc=$(recorded $n SWAYSOCK)
  check '[[ $socket == /* ]] && [ -S "$socket" ]' "$n: WAYLAND_DISPLAY is a socket's path: $socket"
  check '[ -S "$ipc" ]' "$n: SWAYSOCK is a socket: $ipc"
  env -u XDG_RUNTIME_DIR WAYLAND_DISPLAY="$socket" grim -t ppm "$work/$n.ppm"
  header=$(head -c 15 "$work/$n.ppm" | tr '\n' ' ')
  check '[ "$header" = "P6 1280 800 255" ]' "$n: grim takes the 1280 x 800 output: '$header'"
  outputs=$(SWAYSOCK=$ipc swaymsg -t get_outputs)
  check '[ "$(grep -c "\"name\": \"HEADLESS" <<<"$outputs")" = 1 ]' "$n: one output"
  check 'grep -q "\"scale\": 1.0," <<<"$outputs"' "$n: at scale 1"
  if [ "$(id -u)" = 0 ]; then
    pid=$(cat "$work/$n/sway.pid")
    check '[ "$(awk "/^Uid:/ {print \$2}" "/proc/$pid/status")" = 65534 ]' "$n: sway runs as nobody"
    runtime=$(cat "$work/$n/runtime")
    check '[ "$(stat -c "%a %U" "$runtime")" = "700 nobody" ]' \
      "$n: the runtime folder is nobody's, 0700"
  fi
done
check '[ "$(recorded a WAYLAND_DISPLAY)" != "$(recorded b WAYLAND_DISPLAY)" ]' "two sockets"

pid=$(cat "$work/a/sway.pid")
runtime=$(cat "$work/a/runtime")
"$here/stop_sway.sh" "$work/a"
check '! running "$pid"' "the stop ends sway"
check '[ ! -e "$runtime" ]' "the stop removes the runtime folder"
check '[ ! -e "$work/a/environment" ]' "the stop removes the record"
check '[ -S "$(recorded b WAYLAND_DISPLAY)" ]' "the other fixture's sway is still there"
echo "two sway fixtures at once: each up on its own socket, each stopped on its own"
