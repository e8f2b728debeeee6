#!/usr/bin/env bash
# The layering of src/, at the level of includes and, given a build directory, at the level of
# links. The floors are scripts/floors.txt: a folder includes only its own headers and those
# of the floors below it, and each floor's library takes no symbol from a library on its own
# floor or above. Only the system, console and recover folders include the system's own headers
# (<unistd.h> and the like). There are no exceptions: a hook declared below and set from above
# (command/hooks.cpp) is the way up.
#   check_layers.sh [build-dir]
set -euo pipefail
export LC_ALL=C # one byte order for sort and join
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:+$(cd "$1" && pwd)}
cd "$top/src"

mapfile -t floors < <(grep -v '^#' "$top/scripts/floors.txt")
# recover and the programs' entry points stand on top of whatever they link.
floors+=("recover" "programs")
# system and console stand on base alone, text on base and system; recover reads the files'
# record layout.
declare -A only=([base]="base" [system]="base system" [console]="base console"
                 [text]="base system text" [recover]="base system files recover")
declare -A floor_of
for i in "${!floors[@]}"; do
  for folder in ${floors[$i]}; do floor_of[$folder]=$i; done
done

allowed() { # from to
  local from=$1 to=$2
  if [ -n "${only[$from]:-}" ]; then
    [[ " ${only[$from]} " == *" $to "* ]]
    return
  fi
  [ "$from" = "$to" ] && return 0
  [ -n "${floor_of[$to]:-}" ] && [ "${floor_of[$to]}" -lt "${floor_of[$from]}" ]
}

faults=0
for file in */*.cpp */*.h; do
  from=${file%%/*}
  if [ -z "${floor_of[$from]:-}" ]; then
    echo "$file: the folder $from has no place in scripts/floors.txt"
    faults=$((faults + 1))
    continue
  fi
  while read -r header; do
    to=${header%%/*}
    [ "$to" = "$header" ] && to="(none)"
    if ! allowed "$from" "$to"; then
      echo "$file: includes $header, which is not below it"
      faults=$((faults + 1))
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  case $from in system|console|recover) continue ;; esac
  while read -r header; do
    echo "$file: <$header> is the system's own header; it belongs in src/system/"
    faults=$((faults + 1))
  done < <(sed -n 's/^#include <\([^>]*\.h\)>.*/\1/p' "$file")
done

# The text mode is base's to read: the cell walk and the queries of base/utf8.h answer for it,
# the layers below are told it, and above base only the code that sets it names it.
while read -r line; do
  echo "$line: reads the utf-8 mode; ask base/cells.h or base/utf8.h, or be told it"
  faults=$((faults + 1))
done < <(grep -nw 'utf_8' -- */*.cpp */*.h |
         grep -v -e '^base/' -e '^command/start_up\.cpp:' -e '^extension/variable_commands\.cpp:' | cut -d: -f1,2)

# Links: every symbol a floor's library leaves undefined is defined in a library of a lower
# floor, in its own, or outside the editor (the C and C++ libraries, terminfo). The terminal
# layers, whose objects each program links, define the contract of console/terminal.h and
# stand on the console floor.
if [ -n "$build" ]; then
  units=() unit_floor=()
  for folder in "${!floor_of[@]}"; do
    lib="$build/libtarn_$folder.a"
    [ -f "$lib" ] || continue
    units+=("$lib") unit_floor+=("$folder")
  done
  while read -r object; do
    units+=("$object") unit_floor+=(console)
  done < <(find "$build/CMakeFiles" -path '*/src/console/*.o' -o -path '*/src/console/*.obj' | sort)
  if [ "${#units[@]}" -eq 0 ]; then
    echo "$build: no floor libraries (libtarn_*.a) to check"
    exit 1
  fi
  defined=$(mktemp)
  trap 'rm -f "$defined"' EXIT
  for i in "${!units[@]}"; do
    nm --defined-only -g "${units[$i]}" 2>/dev/null |
      awk -v f="${unit_floor[$i]}" 'NF == 3 && $2 ~ /^[TDBRS]$/ {print $3, f}'
  done | sort -u > "$defined"
  for i in "${!units[@]}"; do
    from=${unit_floor[$i]}
    while read -r symbol to; do
      [ "$to" = "$from" ] && continue
      if ! allowed "$from" "$to"; then
        echo "${units[$i]#"$build"/}: takes $(c++filt "$symbol") from $to, which is not below it"
        faults=$((faults + 1))
      fi
    done < <(nm -u "${units[$i]}" 2>/dev/null | awk '{print $NF}' | sort -u | join - "$defined")
  done
fi

if [ "$faults" -gt 0 ]; then
  echo "layering: $faults faults"
  exit 1
fi
echo "layering: the house stands${build:+, includes and links}"
