#!/usr/bin/env bash
# The stamp that decides whether scripts/test-other-release reuses its Debian root: the sum of
# the other release, its archive and install-deps' list, one line each, worked here from those
# by hand. The same list gives the same stamp; a package added to or taken from the list, or
# another order of it, gives another, so the root is made afresh. Runs copies of the two
# scripts in a folder of its own (the script works from its checkout), never debootstrap.
#   other_release_stamp_test.sh ROOT WORK    ROOT: the checkout; WORK: a folder for the copies
set -euo pipefail
root=$1 work=$2
. /etc/os-release
case "${VERSION_CODENAME:-}" in
  bookworm) suite=trixie ;;
  trixie) suite=bookworm ;;
  *) echo "not Debian 12 or 13: no other release"; exit 77 ;;
esac
fail() { echo "$*" >&2; exit 1; }

# A checkout of the two scripts alone, its list changed by the sed expression given.
stamp_with() {
  local copy=$work/$1
  rm -rf "$copy"
  mkdir -p "$copy/scripts"
  cp "$root/scripts/test-other-release" "$copy/scripts/"
  sed -e "$2" "$root/scripts/install-deps" >"$copy/scripts/install-deps"
  chmod +x "$copy/scripts/install-deps"
  "$copy/scripts/test-other-release" --stamp
}

expected=$( { echo "$suite http://deb.debian.org/debian"; "$root/scripts/install-deps" --list; } |
  sha256sum | cut -d' ' -f1)
same=$(stamp_with same '')
[ "$same" = "$expected" ] || fail "stamp $same, worked by hand $expected"
[ "$("$root/scripts/test-other-release" --stamp)" = "$expected" ] || fail "the checkout's own differs"

added=$(stamp_with added 's/^  debootstrap$/  debootstrap hillmesh-one-more/')
[ "$added" != "$same" ] || fail "a package added to the list leaves the stamp as it was"
taken=$(stamp_with taken 's/^  debootstrap$//')
[ "$taken" != "$same" ] && [ "$taken" != "$added" ] || fail "a package taken from the list leaves the stamp"
moved=$(stamp_with moved 's/^  cmake g++ clang make pkg-config$/  g++ cmake clang make pkg-config/')
[ "$moved" != "$same" ] || fail "another order of the list leaves the stamp as it was"
echo "stamp $same; changed by a package added, taken and moved"
