#!/usr/bin/env bash
# The X server fixture (start_x.sh, stop_x.sh, with_display.sh) on its own:
#   1. four fixtures start at once in a fresh, empty /tmp (a private mount namespace; only the
#      checkout's and the work folder's own paths are carried into it when they lie under /tmp),
#      where none of them finds the servers' socket folder made yet: all come up, each on a
#      display of its own, and the folder is left world-writable and sticky;
#   2. beside a foreign Xvfb, a fixture whose state folder still names the foreign display and
#      a live process of another program starts and stops its own server, and the foreign
#      server and that process are still there afterwards;
#   3. a server start that fails over the socket folder is tried once more, one that fails for
#      another reason is not.
#   fixture_test.sh WORK
# Skips (77) where no mount namespace can be made (not root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(realpath -m "${1:?work folder}")

. "$(dirname "$0")/running.sh"
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; exit 1; fi; }
display_of() { sed -n 's/^DISPLAY=//p' "$1/environment"; }

# Mounts an empty tmpfs on /tmp and, where the checkout or the work folder lies under /tmp,
# binds those two folders back at their own paths in it: the fixture's scripts and the fixtures'
# records must stay reachable, while the servers' socket folder starts missing.
fresh_tmp() {
  local keep=() dir fd entry
  for dir in "$here" "$work"; do
    if [[ $dir == /tmp/* ]]; then
      exec {fd}<"$dir"
      keep+=("$fd:$dir")
    fi
  done
  mount -t tmpfs -o mode=1777 tmpfs /tmp
  for entry in ${keep[@]+"${keep[@]}"}; do
    mkdir -p "${entry#*:}"
    mount --bind --no-canonicalize "/proc/self/fd/${entry%%:*}" "${entry#*:}"
  done
}

if [ "${2:-}" = --in-fresh-tmp ]; then
  fresh_tmp
  check '[ ! -e /tmp/.X11-unix ]' "the fresh /tmp has no socket folder"
  names=(a b c d)
  trap 'for n in "${names[@]}"; do "$here/stop_x.sh" "$work/$n"; done' EXIT
  pids=()
  for n in "${names[@]}"; do "$here/start_x.sh" "$work/$n" >"$work/$n.out" 2>&1 & pids+=($!); done
  for i in "${!names[@]}"; do
    wait "${pids[$i]}" || { cat "$work/${names[$i]}.out" >&2; check false "${names[$i]} starts"; }
  done
  displays=()
  for n in "${names[@]}"; do
    displays+=("$(display_of "$work/$n")")
    check '"$here/with_display.sh" "$work/$n" xdpyinfo >/dev/null' "$n's server answers"
  done
  check '[ "$(printf "%s\n" "${displays[@]}" | sort -u | wc -l)" = 4 ]' \
    "four displays, not ${displays[*]}"
  check '[ "$(stat -c "%a %U" /tmp/.X11-unix)" = "1777 root" ]' "socket folder 1777, root's"
  servers=()
  for n in "${names[@]}"; do servers+=("$(cat "$work/$n/xvfb.pid")"); done
  for n in "${names[@]}"; do "$here/stop_x.sh" "$work/$n"; done
  for pid in "${servers[@]}"; do check '! running "$pid"' "server $pid stopped"; done
  for n in "${names[@]}"; do check '[ ! -e "$work/$n/environment" ]' "$n's record removed"; done
  exit 0
fi

rm -rf "$work"
mkdir -p "$work"
if ! unshare -m true 2>/dev/null; then
  echo "no private mount namespace here (needs root): skipped"
  exit 77
fi
unshare -m --propagation private "$0" "$work" --in-fresh-tmp
echo "four fixtures at once in a fresh /tmp: all up, each on its own display"

foreign="" bystander=""
# Our own two children by pid, and the fixtures' servers; each whether or not the others went.
cleanup() {
  set +e
  for pid in $foreign $bystander; do kill "$pid" 2>/dev/null; done
  for state in own socket/state other/state; do "$here/stop_x.sh" "$work/$state"; done
}
trap cleanup EXIT
: >"$work/foreign.display"
setsid Xvfb -displayfd 3 -nolisten tcp 3>"$work/foreign.display" >"$work/foreign.log" 2>&1 \
  </dev/null &
foreign=$!
deadline=$((SECONDS + 30))
until IFS= read -r number <"$work/foreign.display" && [[ $number =~ ^[0-9]+$ ]]; do
  check 'running "$foreign" && [ $SECONDS -lt $deadline ]' "the foreign Xvfb starts"
  sleep 0.05
done
sleep 600 &
bystander=$!
# What a crashed earlier run could leave: the record of a display the foreign server holds now,
# and a pid that names another program by now.
mkdir -p "$work/own"
echo "DISPLAY=:$number" >"$work/own/environment"
echo "$bystander" >"$work/own/openbox.pid"
echo "$bystander" >"$work/own/xvfb.pid"
"$here/start_x.sh" "$work/own"
own=$(cat "$work/own/xvfb.pid")
check '[ "$(display_of "$work/own")" != ":$number" ]' "the fixture picks a free display"
"$here/stop_x.sh" "$work/own"
check '! running "$own"' "the fixture's own server stopped"
check 'running "$foreign"' "the foreign server is still running"
check 'DISPLAY=:$number xdpyinfo >/dev/null 2>&1' "the foreign server still answers"
check 'running "$bystander"' "the process of another program is still running"
echo "beside a foreign Xvfb on :$number: the fixture stopped its own server only"

# An Xvfb that fails its first start, with the given error, and is the real one after that.
real=$(command -v Xvfb)
fails_once() {
  mkdir -p "$work/$1/bin"
  cat >"$work/$1/bin/Xvfb" <<SHIM
#!/bin/sh
echo start >>"$work/$1/starts"
[ -e "$work/$1/failed" ] && exec "$real" "\$@"
: >"$work/$1/failed"
echo "$2" >&2
exit 1
SHIM
  chmod +x "$work/$1/bin/Xvfb"
}
fails_once socket "_XSERVTransmkdir: ERROR: Cannot create /tmp/.X11-unix, errno = 17"
fails_once other "(EE) Fatal server error: out of memory"
check 'PATH="$work/socket/bin:$PATH" "$here/start_x.sh" "$work/socket/state"' \
  "a start failed over the socket folder succeeds the second time"
check '[ "$(wc -l <"$work/socket/starts")" = 2 ]' "a start failed over the socket folder is retried"
check '"$here/with_display.sh" "$work/socket/state" xdpyinfo >/dev/null' \
  "the retried server answers"
"$here/stop_x.sh" "$work/socket/state"
check '! PATH="$work/other/bin:$PATH" "$here/start_x.sh" "$work/other/state" 2>/dev/null' \
  "a start failed for another reason fails"
check '[ "$(wc -l <"$work/other/starts")" = 1 ]' "a start failed for another reason is not retried"
echo "a start failed over the socket folder is retried once, another failure is not"
