#!/usr/bin/env bash
# Builds Tarn when needed and starts it with the arguments given: scripts/run.sh file...
# The build goes to build/ at the top of the tree, or to TARN_BUILD_DIR when that is set.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${TARN_BUILD_DIR:-$top/build}
"$top/scripts/deps.sh" >&2
# Configured once; after that the build itself notices changes to the CMake files.
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Building tarn brings the recovery program and the data files beside it up to date.
cmake --build "$dir" --target tarn >&2
exec "$dir/tarn" "$@"
