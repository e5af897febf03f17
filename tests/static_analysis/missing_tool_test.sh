#!/usr/bin/env bash
# scripts/static-analysis must fail, naming the tool, when clang-tidy or cppcheck is missing
# from PATH or cannot start (as a program whose libraries are gone stops with status 127 and
# no output); a tool that never ran is not a clean result.
# Usage: missing_tool_test.sh <scripts/static-analysis> <work dir>
set -uo pipefail
shopt -s nullglob
script=$1
work=$2
rm -rf "$work"
mkdir -p "$work/build"
echo '[]' >"$work/build/compile_commands.json"

# A PATH of every program on the system's PATH but `$1`, plus the stubs in `$2` (may be empty).
make_path() {
  local without=$1 stubs=$2 bin="$work/bin-$1"
  mkdir -p "$bin"
  local dir file
  IFS=: read -ra dirs <<<"$PATH"
  for dir in "${dirs[@]}"; do
    for file in "$dir"/*; do
      local name=${file##*/}
      [ "$name" = "$without" ] || [ -e "$bin/$name" ] || ln -s "$file" "$bin/$name"
    done
  done
  [ -z "$stubs" ] || cp "$stubs"/* "$bin"/
  echo "$bin"
}

mkdir -p "$work/stubs"
printf '#!/bin/sh\necho "clang-tidy: error while loading shared libraries" >&2\nexit 127\n' \
  >"$work/stubs/clang-tidy"
chmod +x "$work/stubs/clang-tidy"

failures=0
# case: the program left out of PATH, the stubs added, the tool the message must name
while read -r without stubs named; do
  [ "$stubs" = "-" ] && stubs=""
  bin=$(make_path "$without" "$stubs")
  output=$(PATH="$bin" "$script" "$work/build" 2>&1)
  status=$?
  if [ "$status" -eq 0 ]; then
    echo "FAIL without $without${stubs:+ (stubs $stubs)}: exited 0" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  elif ! grep -q "$named" <<<"$output"; then
    echo "FAIL without $without${stubs:+ (stubs $stubs)}: no mention of $named" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  else
    echo "ok: without $without${stubs:+, stubs from $stubs}: status $status, names $named"
  fi
done <<CASES
clang-tidy - clang-tidy
cppcheck - cppcheck
clang-tidy $work/stubs clang-tidy
CASES
exit $((failures > 0))
