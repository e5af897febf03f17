#!/usr/bin/env bash
# Checks that the tree at $1 holds, below its prefix $2 (empty for the tree itself), exactly the
# files and links of the table $3, each of its kind, and nothing anywhere else in the tree.
set -euo pipefail
tree=${1:?tree} prefix=${2?prefix} table=${3:?table}
base=$tree${prefix:+/$prefix}
[ -d "$base" ] || { echo "$base: no such folder"; exit 1; }
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

declare -A expected=()
while read -r path kind target; do
  case "$path" in ''|'#'*) continue ;; esac
  expected[$path]=1
  file=$base/$path
  case "$kind" in
    link)
      if [ ! -L "$file" ]; then fail "$path: not a link"; continue; fi
      [ "$(readlink "$file")" = "$target" ] || fail "$path: links to $(readlink "$file"), not $target"
      [ -e "$file" ] || fail "$path: its target $target is missing" ;;
    program|file|gzip)
      if [ -L "$file" ] || [ ! -f "$file" ]; then fail "$path: missing, or not a plain file"; continue; fi
      mode=$(stat -c %a "$file")
      want=644; [ "$kind" = program ] && want=755
      [ "$mode" = "$want" ] || fail "$path: mode $mode, not $want"
      [ -s "$file" ] || fail "$path: empty"
      case "$kind" in
        program) [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || fail "$path: not an ELF program" ;;
        gzip) gzip -t "$file" 2>/dev/null || fail "$path: not a gzip file" ;;
      esac ;;
    *) fail "table: $path has an unknown kind '$kind'" ;;
  esac
done < "$table"

# Anything the table does not name, inside the prefix or outside it, is out of place.
while IFS= read -r -d '' entry; do
  rel=${entry#"$tree"/}
  if [ -n "$prefix" ]; then
    case "$rel" in "$prefix"/*) rel=${rel#"$prefix"/} ;; *) fail "/$rel: outside $prefix"; continue ;; esac
  fi
  [ -n "${expected[$rel]:-}" ] || fail "$rel: not in the layout"
done < <(find "$tree" -mindepth 1 ! -type d -print0)
while IFS= read -r -d '' folder; do
  [ "$(stat -c %a "$folder")" = 755 ] || fail "${folder#"$tree"/}/: mode $(stat -c %a "$folder"), not 755"
done < <(find "$base" -mindepth 1 -type d -print0)

[ "$failures" -eq 0 ] || { echo "$failures problems in $base"; exit 1; }
echo "$base: ${#expected[@]} entries as the layout says"
