#!/usr/bin/env bash
# `cmake --install` of the build tree $2 (with cmake $1) into the fresh prefix $3 gives the
# layout of the table $4, as the package does.
set -euo pipefail
cmake=${1:?cmake} build=${2:?build tree} prefix=${3:?prefix} table=${4:?table}
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
exec "$(dirname "$0")/check_layout.sh" "$prefix" "" "$table"
