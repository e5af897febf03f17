#!/usr/bin/env bash
# Starts sway headless for the tests and returns once its outputs are up; stop_sway.sh with the
# same state folder stops it again.
#   start_sway.sh STATE [CONFIG]     CONFIG: sway.config beside this script by default; sway
#                                    gets one headless output for each output it names
# sway refuses to run as root, so under root it runs as nobody (nogroup, no other groups), in a
# runtime folder of its own under /tmp that nobody owns (mode 0700); the tests, as root, still
# reach its sockets there. Run by another user, it runs as that user.
#
# The state folder keeps the same record as the X server fixture's:
#   STATE/sway.pid      the compositor's pid, checked by name before the stop signals it;
#   STATE/runtime       the runtime folder, removed by the stop;
#   STATE/environment   NAME=value lines for a client: WAYLAND_DISPLAY (the socket's absolute
#                       path, so that no XDG_RUNTIME_DIR is needed to find it) and SWAYSOCK
#                       (for swaymsg); written last, once the output is up.
set -euo pipefail
state=${1:?state folder}
here=$(cd "$(dirname "$0")" && pwd)
config=${2:-$here/sway.config}
outputs=$(grep -c '^output HEADLESS-' "$config")
last=HEADLESS-$outputs

for program in sway swaymsg; do
  command -v "$program" >/dev/null || { echo "$program is not installed (sway)" >&2; exit 1; }
done

mkdir -p "$state"
state=$(cd "$state" && pwd)
# What an earlier run of this fixture left running (its own record only).
"$here/stop_sway.sh" "$state"

started=false
trap '$started || "$here/stop_sway.sh" "$state"' EXIT

runtime=$(mktemp -d /tmp/hillmesh-sway.XXXXXX)
echo "$runtime" >"$state/runtime"
cp "$config" "$runtime/config"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown -R nobody:nogroup "$runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod 0700 "$runtime"
# sway's output buffers are shared memory in /dev/shm: where its user cannot write there (a
# chroot with /dev bound but no tmpfs on /dev/shm), sway 1.10 still lists the output but never
# draws it, and every screenshot fails.
if ! "${as_user[@]}" test -w /dev/shm; then
  echo "sway's user cannot write /dev/shm, where its buffers go (it needs a tmpfs there)" >&2
  exit 1
fi

# Nothing of the caller's session: no display to nest in, no configuration of theirs.
setsid env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=$outputs WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_user[@]}" sway --config "$runtime/config" >"$state/sway.log" 2>&1 </dev/null &
pid=$!
echo "$pid" >"$state/sway.pid"

. "$(dirname "$0")/../x_server/running.sh"
fail() { echo "$1" >&2; cat "$state/sway.log" >&2; exit 1; }

deadline=$((SECONDS + 30))
socket="" ipc=""
until [ -n "$socket" ] && [ -n "$ipc" ] &&
      SWAYSOCK=$ipc swaymsg -t get_outputs 2>/dev/null | grep -q "\"name\": \"$last\""; do
  running "$pid" || fail "sway ended at start:"
  [ $SECONDS -lt $deadline ] || fail "sway did not start:"
  sleep 0.05
  for s in "$runtime"/wayland-*; do [ -S "$s" ] && socket=$s; done
  for s in "$runtime"/sway-ipc.*.sock; do [ -S "$s" ] && ipc=$s; done
done

printf 'WAYLAND_DISPLAY=%s\nSWAYSOCK=%s\n' "$socket" "$ipc" >"$state/environment.new"
mv "$state/environment.new" "$state/environment"
started=true
echo "sway is up on $socket (recorded in $state/environment)"
