#!/bin/sh
# Runs "$2 ..." with Mesa's driver module $1 loaded from the start, for the sanitizer tree's
# X-server tests. Loaded on demand, the driver is unloaded again when the display closes,
# before the leak check at exit: the driver's own pointers to what it keeps go with it, and
# what it allocated can no longer be named. Preloaded, it stays to the end.
# Only the driver is preloaded, not the sanitizer runtime, which our programs link themselves:
# the programs a test starts inherit the preload, and so does what is not ours (setxkbmap),
# which must not run under the leak check. The runtime's check that it comes first among the
# loaded libraries is off for that; the driver defines none of the functions it intercepts.
set -eu
driver=${1:?driver module}
shift
LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export LD_PRELOAD ASAN_OPTIONS
exec "$@"
