#!/usr/bin/env bash
# scripts/install-deps as the README and the other release's run call it, with no argument: on
# a machine that has every package of its list it installs nothing, says nothing and ends with
# 0 (a script that reads a missing argument under `set -u` ends with 1 instead). --list prints
# the list, one package a line, the packages this test checks.
#   install_deps_test.sh ROOT    ROOT: the checkout
set -euo pipefail
deps=$1/scripts/install-deps
mapfile -t packages < <("$deps" --list)
[ "${#packages[@]}" -gt 10 ] || { echo "--list printed ${#packages[@]} lines" >&2; exit 1; }
for package in "${packages[@]}"; do
  [[ $package =~ ^[a-z0-9][a-z0-9.+-]+$ ]] || { echo "not a package name: '$package'" >&2; exit 1; }
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [ "$status" != "install ok installed" ]; then
    echo "$package is not installed here: install-deps would install it, which a test must not"
    exit 77
  fi
done
# The glTF validator that install-deps brings from npm, where node and npm are, likewise.
if command -v npm >/dev/null && command -v node >/dev/null &&
  [ ! -f "$1/.cache/gltf-validator/node_modules/gltf-validator/package.json" ]; then
  echo "the glTF validator is not in the checkout's cache: install-deps would install it"
  exit 77
fi
said=$("$deps" 2>&1) || { echo "install-deps ended with $?: $said" >&2; exit 1; }
[ -z "$said" ] || { echo "install-deps said: $said" >&2; exit 1; }
echo "install-deps with no argument: nothing to install, nothing said, status 0"
