#!/usr/bin/env bash
# Test fixture: builds the Debian package of the build tree $2 with cpack ($1) into $3/out, and
# unpacks it into $3/root as dpkg would install it; $3/hillmesh.deb is the package.
set -euo pipefail
cpack=${1:?cpack} build=${2:?build tree} work=${3:?work folder}
rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made ${#debs[@]} packages: ${debs[*]}"; exit 1; }
ln -s "${debs[0]}" "$work/hillmesh.deb"
dpkg-deb -x "$work/hillmesh.deb" "$work/root"
echo "$(basename "${debs[0]}"): $(dpkg-deb -f "$work/hillmesh.deb" Depends)"
# What the window system opens by name on X11 and on Wayland, and what the overlay, a Wayland
# compositor that does not decorate and a message box on Wayland want: dpkg-shlibdeps cannot
# find these.
depends=$(dpkg-deb -f "$work/hillmesh.deb" Depends)
recommends=$(dpkg-deb -f "$work/hillmesh.deb" Recommends)
for p in libgl1 libegl1; do
  [[ ", $depends," == *", $p,"* ]] || { echo "the package does not depend on $p"; exit 1; }
done
for p in fonts-dejavu-core libdecor-0-plugin-1-cairo zenity; do
  [[ ", $recommends," == *", $p,"* ]] || { echo "the package does not recommend $p"; exit 1; }
done
