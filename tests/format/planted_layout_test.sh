#!/usr/bin/env bash
# Builds a tiny tree laid out by the project's .clang-format, checks that the format check
# passes it, then plants one fault of each kind and expects the check to fail naming exactly the
# planted lines: a line of 101 columns that clang-format cannot break (while one of exactly 100
# passes), and a mislaid line in a header and in a source file of each checked folder. Without
# clang-format on PATH the check fails instead of passing.
#   planted_layout_test.sh CHECK-FORMAT CLANG-FORMAT-FILE WORK-DIR
set -euo pipefail
check=$1
style=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"
cp "$style" .clang-format

put() {  # put FILE LINE...: a file of the lines given
  mkdir -p "$(dirname "$1")"
  local file=$1
  shift
  printf '%s\n' "$@" >"$file"
}
# A comment of exactly N columns in one word after "// ", which clang-format cannot break.
comment_of() { printf '// %s' "$(head -c $(($1 - 3)) /dev/zero | tr '\0' x)"; }

for folder in src tools tests bench; do
  put "$folder/clean.h" '#pragma once' '' 'int Twice(int x);'
  put "$folder/clean.cpp" '#include "clean.h"' '' 'int Twice(int x) { return 2 * x; }'
done
put src/hundred.cpp "$(comment_of 100)" 'int Hundred() { return 100; }'

# The clean tree passes.
output=$("$check" "$work" 2>&1) || { echo "the clean tree was refused:"; echo "$output"; exit 1; }

# Without clang-format the check fails: a PATH with only what the script needs besides it.
mkdir -p no-formatter
for tool in bash dirname find sort awk env; do ln -s "$(command -v "$tool")" no-formatter/; done
if PATH=$work/no-formatter "$check" "$work" >/dev/null 2>&1; then
  echo "the check passed without clang-format"
  exit 1
fi
rm -rf no-formatter

# Planted faults, one kind at a time, so that each kind alone must fail the check.
planted() {  # planted EXPECTED...: the check fails with status 1 naming exactly these lines
  local status=0 output named expected
  expected=$(printf '%s\n' "$@" | sort)
  output=$("$check" "$work" 2>&1) || status=$?
  if [ "$status" -ne 1 ]; then
    echo "expected exit status 1 for the planted tree, got $status"
    echo "$output"
    exit 1
  fi
  named=$(grep -oE '^[a-z]+/[a-z]+\.(h|cpp):[0-9]+' <<<"$output" | sort -u)
  if [ "$named" != "$expected" ]; then
    echo "the check named:"
    echo "$named"
    echo "expected:"
    echo "$expected"
    echo "its output:"
    echo "$output"
    exit 1
  fi
}

# A mislaid line in a header and in a source file of each checked folder.
put src/mislaid.h '#pragma once' '' 'int  Mislaid(int x);'
put tools/mislaid.cpp 'int Mislaid(int x) { return x; }' 'int  Other(int x) { return x; }'
put tests/mislaid.h '#pragma once' 'int Mislaid(int x);' 'int  Other(int x);'
put bench/mislaid.cpp 'int  Mislaid(int x) { return x; }'
planted bench/mislaid.cpp:1 src/mislaid.h:3 tests/mislaid.h:3 tools/mislaid.cpp:2
rm src/mislaid.h tools/mislaid.cpp tests/mislaid.h bench/mislaid.cpp

# A line one column too long, which the formatter leaves as it is.
put src/long.cpp 'int Long() { return 101; }' "$(comment_of 101)"
planted src/long.cpp:2
echo "every planted fault was named"
