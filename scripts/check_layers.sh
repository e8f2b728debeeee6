#!/usr/bin/env bash
# The layering of src/: a folder includes only its own headers and those of the folders below
# it, and only the system, console and recover folders include the system's own headers
# (<unistd.h> and the like). Folders from the bottom up; one that shares a line with another
# sits beside it, not above it.
# scripts/layer_exceptions.txt lists the upward includes that the tree still has ("file
# header" a line): a new one fails, and so does an entry that is no longer needed, so the
# list only ever shrinks.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/src"

floors=(
  "base"
  "system console"
  "text"
  "display"
  "engine"
  "search"
  "editing"
  "minibuffer"
  "files"
  "process"
  "extension"
  "command"
  "recover"
  "programs"
)
# console and system stand on base alone; recover reads the files' record layout.
declare -A only=([base]="base" [system]="base system" [console]="base console"
                 [text]="base system text" [recover]="base system files recover")
declare -A floor_of
for i in "${!floors[@]}"; do
  for folder in ${floors[$i]}; do floor_of[$folder]=$i; done
done

allowed() { # from to file
  local from=$1 to=$2 file=$3
  if [ -n "${only[$from]:-}" ]; then
    [[ " ${only[$from]} " == *" $to "* ]]
    return
  fi
  [ "$from" = "$to" ] && return 0
  [ -n "${floor_of[$to]:-}" ] && [ "${floor_of[$to]}" -lt "${floor_of[$from]}" ]
}

faults=0
found=$(mktemp)
trap 'rm -f "$found"' EXIT
for file in */*.cpp */*.h; do
  from=${file%%/*}
  if [ -z "${floor_of[$from]:-}" ]; then
    echo "$file: the folder $from has no place in scripts/check_layers.sh"
    faults=$((faults + 1))
    continue
  fi
  while read -r header; do
    to=${header%%/*}
    [ "$to" = "$header" ] && to="(none)"
    allowed "$from" "$to" "$file" || echo "$file $header" >> "$found"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  case $from in system|console|recover) continue ;; esac
  while read -r header; do
    echo "$file: <$header> is the system's own header; it belongs in src/system/"
    faults=$((faults + 1))
  done < <(sed -n 's/^#include <\([^>]*\.h\)>.*/\1/p' "$file")
done

exceptions="$top/scripts/layer_exceptions.txt"
while read -r line; do
  echo "${line% *}: includes ${line#* }, which is above it"
  faults=$((faults + 1))
done < <(sort "$found" | comm -23 - <(grep -v '^#' "$exceptions" | sort))
while read -r line; do
  echo "scripts/layer_exceptions.txt: \"$line\" is no longer needed; remove it"
  faults=$((faults + 1))
done < <(grep -v '^#' "$exceptions" | sort | comm -13 <(sort "$found") -)

echo "upward includes still listed: $(grep -vc '^#' "$exceptions")"
if [ "$faults" -gt 0 ]; then
  echo "layering: $faults faults"
  exit 1
fi
echo "layering: the house stands"
