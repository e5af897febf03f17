# Sourced by the server fixtures and their tests: running PID succeeds while the process exists
# and is not a zombie waiting for its parent to reap it (a stopped server can linger as one).
# Anything but a number names no process (an empty one would read /proc/stat).
running() {
  local s
  case $1 in '' | *[!0-9]*) return 1 ;; esac
  s=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$s" ] && [ "$s" != Z ]
}
