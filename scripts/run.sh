#!/usr/bin/env bash
# Builds Tarn when needed and starts it with the arguments given: scripts/run.sh file...
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" >&2
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target tarn recover >&2
exec "$top/build/tarn" "$@"
