#!/bin/sh
# Runs COMMAND with the variables that reach the compositor a fixture recorded in its state
# folder (STATE/environment, NAME=value lines; see start_sway.sh and start_weston.sh):
#   with_compositor.sh STATE COMMAND [ARGUMENTS...]
# DISPLAY and WAYLAND_DISPLAY are unset first, so that a test never falls back on the desktop
# it was started from. Without a record (the fixture has not started; listing a test binary's
# tests) COMMAND runs with neither.
set -eu
state=${1:?state folder}
shift
unset DISPLAY WAYLAND_DISPLAY
if [ -f "$state/environment" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    name=${line%%=*}
    case $name in
      "$line" | "" | [0-9]* | *[!A-Za-z0-9_]*)
        echo "with_compositor.sh: not a NAME=value line in $state/environment: $line" >&2
        exit 2 ;;
    esac
    export "$name=${line#*=}"
  done <"$state/environment"
fi
exec "$@"
