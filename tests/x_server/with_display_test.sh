#!/usr/bin/env bash
# with_display.sh without a server: a test sees exactly the variables of its fixture's record,
# never DISPLAY or WAYLAND_DISPLAY of the desktop it was started from, and a broken record is
# refused.
#   with_display_test.sh WITH_DISPLAY
set -euo pipefail
with_display=${1:?with_display.sh}
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; exit 1; fi; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What the command sees of the two variables; "-" for one that is unset.
seen() {
  DISPLAY=:77 WAYLAND_DISPLAY=wayland-77 "$with_display" "$1" \
    sh -c 'echo "${DISPLAY--} ${WAYLAND_DISPLAY--}"'
}

mkdir -p "$work/x" "$work/wayland" "$work/none" "$work/bad"
echo "DISPLAY=:5" >"$work/x/environment"
printf 'WAYLAND_DISPLAY=wayland-5\nXDG_RUNTIME_DIR=%s\n' "$work/run" >"$work/wayland/environment"

check '[ "$(seen "$work/x")" = ":5 -" ]' "an X record sets DISPLAY alone, not $(seen "$work/x")"
check '[ "$(seen "$work/wayland")" = "- wayland-5" ]' \
  "a Wayland record sets WAYLAND_DISPLAY alone, not $(seen "$work/wayland")"
check '[ "$(seen "$work/none")" = "- -" ]' "no record sets neither, not $(seen "$work/none")"
check '[ "$("$with_display" "$work/wayland" printenv XDG_RUNTIME_DIR)" = "$work/run" ]' \
  "every variable of the record reaches the command"
check '[ "$(WAYLAND_DISPLAY=w "$with_display" "$work/x" sh -c "echo \$0 \$1" a "b c")" = "a b c" ]' \
  "the command's arguments pass as given"

echo "not a line" >"$work/bad/environment"
status=0
"$with_display" "$work/bad" true 2>/dev/null || status=$?
check '[ "$status" = 2 ]' "a line without NAME= is refused with status 2, not $status"
echo "with_display.sh: exactly the record's variables"
