#!/usr/bin/env bash
# Starts Xvfb with openbox for the tests and returns once the window manager is ready for
# windows; stop_x.sh with the same state folder stops them again.
#   start_x.sh STATE [DPI [EXTENSION [SIZE]]]
# DPI is the screen's resolution (96 when not given); EXTENSION, when given and not -, is one
# the server leaves out (GLX: a display without OpenGL); SIZE is the screen's, 1280x1024 when
# not given. Fails (does not skip) when either program cannot be started.
#
# The state folder is the fixture's whole record, and every server fixture keeps the same one:
#   STATE/<program>.pid  one file per process the fixture started, checked by name before the
#                        stop signals it (here xvfb.pid names Xvfb, openbox.pid openbox);
#   STATE/openbox.ready  made by openbox once it is ready for windows;
#   STATE/environment    NAME=value lines, one per variable a client needs to reach the server
#                        (here DISPLAY=:N); written last, once the server is ready, and
#                        removed by the stop.
# A test reaches "its" server through with_display.sh STATE COMMAND..., which sets exactly those
# variables (DISPLAY and WAYLAND_DISPLAY unset otherwise) and runs COMMAND; cmake/XServer.cmake
# makes it the launcher of every X test binary.
# The server picks a free display itself (-displayfd), so trees and other people's servers on
# the same machine never meet; nothing here touches a server that this fixture did not start.
set -euo pipefail
state=${1:?state folder}
dpi=${2:-96}
without=()
[ -n "${3:-}" ] && [ "$3" != - ] && without=(-extension "$3")
size=${4:-1280x1024}
here=$(dirname "$0")

command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
command -v openbox >/dev/null || { echo "openbox is not installed" >&2; exit 1; }

mkdir -p "$state"
# What an earlier run of this fixture left running (its own recorded pids only).
"$here/stop_x.sh" "$state"

started=false
# A start that fails half way stops what it did start.
trap '$started || "$here/stop_x.sh" "$state"' EXIT

# The folder of the servers' sockets, shared by every X server on the machine: several servers
# starting at once race to create it and the loser gives up, so it is made before any starts.
# mkdir -p does not fail when another process made it first.
sockets=/tmp/.X11-unix
make_socket_folder() {
  mkdir -p "$sockets"
  if [ "$(id -u)" = 0 ]; then
    chown root:root "$sockets"
    chmod 1777 "$sockets"
  elif [ -O "$sockets" ]; then
    chmod 1777 "$sockets"
  fi
}
make_socket_folder

fail() { echo "$1" >&2; cat "$2" >&2; exit 1; }
. "$(dirname "$0")/running.sh"

# Starts Xvfb and waits for the display number it writes once it accepts connections; sets
# display. Returns 1 when the server ended without one.
start_xvfb() {
  : >"$state/xvfb.display"
  setsid Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp -noreset \
    "${without[@]}" 3>"$state/xvfb.display" >"$state/xvfb.log" 2>&1 </dev/null &
  local pid=$!
  echo "$pid" >"$state/xvfb.pid"
  local number
  # read succeeds only on a whole line: the number is complete once its newline is there.
  until IFS= read -r number <"$state/xvfb.display" && [[ $number =~ ^[0-9]+$ ]]; do
    if ! running "$pid"; then
      # The line may have come just before the end.
      IFS= read -r number <"$state/xvfb.display" && [[ $number =~ ^[0-9]+$ ]] && break
      rm -f "$state/xvfb.pid"
      return 1
    fi
    [ $SECONDS -lt $deadline ] || fail "Xvfb did not start:" "$state/xvfb.log"
    sleep 0.05
  done
  display=:$number
}

deadline=$((SECONDS + 30))
if ! start_xvfb; then
  # A start that still failed over the socket folder (something else was making or changing
  # it at that moment) is tried once more.
  if grep -qF "$sockets" "$state/xvfb.log"; then
    make_socket_folder
    start_xvfb || fail "Xvfb did not start:" "$state/xvfb.log"
  else
    fail "Xvfb did not start:" "$state/xvfb.log"
  fi
fi
until DISPLAY=$display xdpyinfo >/dev/null 2>&1; do
  [ $SECONDS -lt $deadline ] || fail "Xvfb on $display does not answer:" "$state/xvfb.log"
  sleep 0.05
done

# openbox says it manages the screen as soon as it holds it, and only then reads its
# configuration; a window mapped meanwhile can stay unmapped until something else happens on
# the display, and SDL waits for that map. So the fixture waits for openbox's own start-up
# command, which it runs once it is ready for windows.
# An absolute path: openbox runs the command from its own working folder, not this one.
ready=$(cd "$state" && pwd)/openbox.ready
rm -f "$ready"
DISPLAY=$display setsid openbox --sm-disable --startup "touch $(printf %q "$ready")" \
  >"$state/openbox.log" 2>&1 </dev/null &
echo $! >"$state/openbox.pid"
until [ -e "$ready" ]; do
  running "$(cat "$state/openbox.pid")" || fail "openbox ended as it started:" "$state/openbox.log"
  [ $SECONDS -lt $deadline ] || fail "openbox did not start:" "$state/openbox.log"
  sleep 0.05
done

echo "DISPLAY=$display" >"$state/environment.new"
mv "$state/environment.new" "$state/environment"
started=true
echo "X server $display with openbox is up (recorded in $state/environment)"
