#!/bin/sh
# Builds the texture fuzzer and its seed corpus in <build-dir> (configured with clang and
# -DHILLMESH_FUZZ=ON), then fuzzes for <seconds> and prints libFuzzer's final statistics.
# Crash inputs land in <build-dir>/texture_fuzz/artifacts/; each goes into crashes/ with its fix.
set -eu
usage="usage: run_fuzz.sh <build-dir> <seconds>"
build=${1:?$usage}
seconds=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
work="$build/texture_fuzz"

cmake --build "$build" --target texture_file_fuzzer texture_corpus_gen -j 4
mkdir -p "$work/corpus" "$work/artifacts"
"$build/bin/texture_corpus_gen" "$work/seeds"

# New inputs go to the first folder; the seeds and the crash corpus are read only.
# A single allocation above 256 MiB is a finding: the reader's caps keep it far below that.
exec "$build/bin/texture_file_fuzzer" -max_total_time="$seconds" -max_len=8192 \
  -malloc_limit_mb=256 -timeout=10 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "$work/seeds" "$here/crashes"
