#!/usr/bin/env bash
# The menu entry and the AppStream metadata of the unpacked package $1 (with the package file
# $2): both validators have nothing to say; every command the entry starts and its icon are in
# the package, and every viewer has its action; and the package, the metadata, the manual
# pages and the tools all carry the project's version $3.
set -euo pipefail
root=${1:?unpacked package} deb=${2:?package} version=${3:?version}
usr=$root/usr
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

desktops=("$usr"/share/applications/*.desktop)
metainfos=("$usr"/share/metainfo/*.metainfo.xml)
[ -f "${desktops[0]}" ] || { echo "no desktop entry in $usr/share/applications"; exit 1; }
[ -f "${metainfos[0]}" ] || { echo "no metadata in $usr/share/metainfo"; exit 1; }

for entry in "${desktops[@]}"; do
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed on $entry"
  [ -z "$out" ] || fail "desktop-file-validate on $(basename "$entry"): $out"
  for command in $(sed -n 's/^Exec=//p' "$entry"); do
    [ -x "$usr/bin/$command" ] || fail "$(basename "$entry"): Exec=$command is not in usr/bin"
  done
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$(basename "$entry"): no icon '$icon'"
done
for viewer in "$usr"/bin/hillmesh-d*; do
  grep -qxF "Exec=$(basename "$viewer")" "${desktops[@]}" || fail "no menu action starts $(basename "$viewer")"
done

for meta in "${metainfos[@]}"; do
  out=$(appstreamcli validate --no-net --pedantic "$meta" 2>&1) || fail "appstreamcli validate failed on $meta"
  issues=$(grep -E '^[EWIP]: ' <<<"$out" || true)
  [ -z "$issues" ] || fail "appstreamcli validate on $(basename "$meta"): $issues"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$meta")
  [ -f "$usr/share/applications/$launchable" ] || fail "$(basename "$meta"): launchable '$launchable' is not in the package"
  grep -q "<release version=\"$version\"" "$meta" || fail "$(basename "$meta"): no release $version"
done

# One version everywhere.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
for tool in hillmesh-export hillmesh-cost; do
  [ "$("$usr/bin/$tool" --version)" = "$tool $version" ] || fail "$tool --version: $("$usr/bin/$tool" --version)"
done
for page in "$usr"/share/man/man1/*.1.gz; do
  zcat "$page" | grep -q "^\.TH .* \"hillmesh $version\"" || fail "$(basename "$page"): not the page of hillmesh $version"
done
zcat "$usr/share/doc/hillmesh/changelog.gz" | head -n 1 | grep -qF "hillmesh ($version)" \
  || fail "changelog: the latest entry is not $version"

[ "$failures" -eq 0 ] || exit 1
echo "menu entry, metadata and version $version agree"
