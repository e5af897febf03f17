#!/usr/bin/env bash
# `cmake --install` of the build tree $2 (with cmake $1) into the fresh prefix $3; then no
# installed viewer defines a function or object of the test-only libraries given after it
# (test hooks, live-object count, doubles), and the notes and switches that the test hooks
# would bind (gl_object_notes.h, gl_test_switches.h) stay unbound. The installed viewers keep
# their symbols (the package strips its copies), so `nm -C` of one shows what it holds.
set -euo pipefail
cmake=${1:?cmake} build=${2:?build tree} prefix=${3:?prefix}
shift 3
[ $# -gt 0 ] || { echo "no test-only library given" >&2; exit 1; }
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

# Names of the functions and objects a library or program defines (not inline or template code,
# which every user of a header defines alike).
strong_symbols() { nm -C --defined-only --extern-only "$1" | awk '$2 ~ /^[TDBR]$/' | cut -c20- | sort -u; }

hooks=$(mktemp)
trap 'rm -f "$hooks"' EXIT
for library in "$@"; do
  found=$(strong_symbols "$library")
  [ -n "$found" ] || { echo "$library defines nothing: not the library meant" >&2; exit 1; }
  echo "$found" >>"$hooks"
done
grep -qx 'hillmesh::GetGlLiveObjects(IDirect3DDevice8&)' "$hooks" ||
  { echo "the test hooks are not among the libraries given" >&2; exit 1; }
sort -u -o "$hooks" "$hooks"

# The weak references of the OpenGL backend that only the test hooks define.
weak='GlObject(Made|Gone)|GlChosenTriangleListWays|GlDeviceGone|GlFontChosenOnDemand'
failures=0
viewers=("$prefix"/lib/hillmesh/hillmesh-d*)
[ -x "${viewers[0]}" ] || { echo "no viewer installed under $prefix/lib/hillmesh" >&2; exit 1; }
for viewer in "${viewers[@]}"; do
  defined=$(strong_symbols "$viewer")
  # Not stripped: the device's own functions are listed.
  grep -q '^hillmesh::GlDevice::' <<<"$defined" ||
    { echo "${viewer##*/}: nm lists none of GlDevice's functions; stripped?" >&2; exit 1; }
  carried=$(comm -12 "$hooks" <(echo "$defined"))
  bound=$(nm -C "$viewer" | awk '$1 != "w" && $2 != "w"' | grep -E " hillmesh::($weak)\(" || true)
  if [ -n "$carried$bound" ]; then
    echo "${viewer##*/} carries test code:" >&2
    { echo "$carried"; echo "$bound"; } | sed '/^$/d; s/^/  /' >&2
    failures=$((failures + 1))
  else
    echo "${viewer##*/}: $(wc -l <<<"$defined") symbols, none of a test library"
  fi
done
exit $((failures > 0))
