#!/usr/bin/env bash
# Every manual page of the unpacked package $1 renders with man -l without a single warning,
# at the width of a terminal, and the NAME line of each page named for a program in usr/bin (as
# man's index reads it) names that program: the viewers' links reach the page that lists them.
set -euo pipefail
root=${1:?unpacked package}
man1=$root/usr/share/man/man1
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }
pages=("$man1"/*.1.gz)
[ -e "${pages[0]}" ] || { echo "no manual pages in $man1"; exit 1; }
for page in "${pages[@]}"; do
  name=$(basename "$page" .1.gz)
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$name(1): $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || fail "$name(1): renders no NAME section"
  [ -e "$root/usr/bin/$name" ] || continue
  names=$(lexgrog "$page" 2>/dev/null | sed -n 's/^[^:]*: "\(.*\) - .*"$/\1/p')
  grep -qxF "$name" <<<"$names" || fail "$name(1): its NAME line names only" $names
done
[ "$failures" -eq 0 ] || exit 1
echo "${#pages[@]} manual pages render cleanly"
