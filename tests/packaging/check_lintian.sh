#!/usr/bin/env bash
# Runs lintian on the package $1 at every level down to pedantic. Fails on any error, on any
# other tag that the list $2 does not accept (with its reason), and on a listed tag that no
# longer appears, so that the list stays true; a tag listed with "?" after its level is one
# that only some releases' compilers or lintian give, and may be absent.
set -euo pipefail
deb=${1:?package} accepted=${2:?list of accepted tags}
report=$(lintian --display-level '>=pedantic' "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "$report"
failures=0
# "X: package: tag detail" -> "X tag"
reported=$(echo "$report" | sed -nE 's/^([EWIPXO]): [^ ]+: ([^ ]+).*/\1 \2/p' | sort -u)
listed=$(sed -nE 's/^([EWIP])\?? +([a-z0-9.+-]+) +[^ ].*/\1 \2/p' "$accepted" | sort -u)
required=$(sed -nE 's/^([EWIP]) +([a-z0-9.+-]+) +[^ ].*/\1 \2/p' "$accepted" | sort -u)
while read -r level tag; do
  [ -n "$tag" ] || continue
  if [ "$level" = E ]; then echo "error: $tag"; failures=$((failures + 1)); continue; fi
  grep -qxF "$level $tag" <<<"$listed" || { echo "not accepted in $(basename "$accepted"): $level $tag"; failures=$((failures + 1)); }
done <<<"$reported"
while read -r level tag; do
  [ -n "$tag" ] || continue
  grep -qxF "$level $tag" <<<"$reported" || { echo "listed but not reported any more: $level $tag"; failures=$((failures + 1)); }
done <<<"$required"
[ "$failures" -eq 0 ]
