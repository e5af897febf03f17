#!/usr/bin/env bash
# The menu entry of the unpacked package $1 read for what a desktop does with it, beyond what
# desktop-file-validate checks: it starts a windowed viewer (no terminal, no file arguments, a
# program of the package), shows in menus under a main category with an icon of the theme, and
# each action starts one viewer, every viewer once; the metadata names the same entry.
set -euo pipefail
root=${1:?unpacked package}
usr=$root/usr
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

entries=("$usr"/share/applications/*.desktop)
[ -f "${entries[0]}" ] || { echo "no desktop entry in $usr/share/applications"; exit 1; }
[ ${#entries[@]} -eq 1 ] || fail "more than one desktop entry: ${entries[*]}"
entry=${entries[0]}
name=$(basename "$entry")

# "group<TAB>key<TAB>value" for every key of the entry, localised keys aside.
keys=$(awk '/^\[.*\]$/ { group = substr($0, 2, length($0) - 2); next }
            /^[A-Za-z0-9-]+=/ { at = index($0, "=")
                                print group "\t" substr($0, 1, at - 1) "\t" substr($0, at + 1) }' \
       "$entry")
value() { awk -F'\t' -v g="$1" -v k="$2" '$1 == g && $2 == k { print $3; exit }' <<<"$keys"; }
main="Desktop Entry"

# A command a desktop can start as it stands: one program of the package, the viewers taking
# no file or address, so no field code and no further argument.
check_command() {
  local where=$1 command=$2
  case $command in
    *%*) fail "$where: Exec=$command passes arguments (field codes) that the viewers do not take" ;;
    *" "*) fail "$where: Exec=$command has arguments; the viewers take none" ;;
  esac
  [[ $command == hillmesh-d* ]] || fail "$where: Exec=$command is not one of the viewers"
  [ -x "$usr/bin/$command" ] || fail "$where: Exec=$command is not in usr/bin"
  [ -e "$usr/bin/$command" ] && [ -x "$(readlink -f "$usr/bin/$command")" ] \
    || fail "$where: usr/bin/$command leads to no program"
}

type=$(value "$main" Type)
[ "$type" = Application ] || fail "$name: Type is '$type', not Application"
terminal=$(value "$main" Terminal)
[ -z "$terminal" ] || [ "$terminal" = false ] \
  || fail "$name: Terminal=$terminal for a windowed program"
for key in NoDisplay Hidden DBusActivatable; do
  [ "$(value "$main" $key)" != true ] \
    || fail "$name: $key=true keeps the entry from starting the viewer"
done
check_command "$name" "$(value "$main" Exec)"
tryexec=$(value "$main" TryExec)
[ -z "$tryexec" ] || [ -x "$usr/bin/$tryexec" ] || fail "$name: TryExec=$tryexec is not in usr/bin"

icon=$(value "$main" Icon)
case $icon in
  "") fail "$name: no Icon" ;;
  */*|*.png|*.svg|*.xpm) fail "$name: Icon=$icon is a file, not a name of the icon theme" ;;
  *) compgen -G "$usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null \
       || fail "$name: Icon=$icon is in no size of the hicolor theme" ;;
esac

# The main categories a menu files an entry under; an entry needs one, and a windowed
# program is not ConsoleOnly.
categories=$(value "$main" Categories)
main_categories="AudioVideo Audio Video Development Education Game Graphics Network Office"
main_categories+=" Science Settings System Utility"
found=""
IFS=';' read -ra listed <<<"$categories"
for c in "${listed[@]}"; do
  [ "$c" != ConsoleOnly ] || fail "$name: Categories has ConsoleOnly"
  for m in $main_categories; do [ "$c" = "$m" ] && found+="$c "; done
done
[ -n "$found" ] || fail "$name: Categories=$categories names no main category"
[[ " $found" == *" Graphics "* ]] \
  || fail "$name: a terrain viewer belongs under Graphics, not: $found"

# Actions: each listed one has its group with a name and starts one viewer; every viewer in
# usr/bin is started by exactly one action.
started=""
IFS=';' read -ra actions <<<"$(value "$main" Actions)"
[ ${#actions[@]} -gt 0 ] || fail "$name: no Actions"
for id in "${actions[@]}"; do
  group="Desktop Action $id"
  [ -n "$(value "$group" Name)" ] || fail "$name: action $id has no Name"
  command=$(value "$group" Exec)
  check_command "$name, action $id" "$command"
  started+="$command"$'\n'
done
viewers=$(cd "$usr/bin" && ls -1 hillmesh-d* | sort)
[ "$(sort <<<"${started%$'\n'}")" = "$viewers" ] \
  || fail "$name: the actions start $(tr '\n' ' ' <<<"$started")" \
          "rather than each of $(tr '\n' ' ' <<<"$viewers")"

# The metadata describes this entry: its id is the entry's name, it launches it, and the
# programs it provides are the package's.
metas=("$usr"/share/metainfo/*.metainfo.xml)
[ -f "${metas[0]}" ] || { echo "no metadata in $usr/share/metainfo"; exit 1; }
meta=${metas[0]}
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$meta")
[ "$id.desktop" = "$name" ] || fail "$(basename "$meta"): id $id is not the entry's name $name"
grep -q '<component type="desktop-application">' "$meta" \
  || fail "$(basename "$meta"): not a desktop-application component"
grep -qF "<launchable type=\"desktop-id\">$name</launchable>" "$meta" \
  || fail "$(basename "$meta"): does not launch $name"
provided=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$meta" | sort)
programs=$(cd "$usr/bin" && ls -1 | sort)
[ "$provided" = "$programs" ] \
  || fail "$(basename "$meta"): provides $(tr '\n' ' ' <<<"$provided")" \
          "but usr/bin holds $(tr '\n' ' ' <<<"$programs")"

[ "$failures" -eq 0 ] || exit 1
echo "$name starts a windowed viewer, under Graphics, with an action for each of" \
     "${#actions[@]} viewers"
