#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice: a normal build and
# one under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" test
jobs=$(nproc)
for kind in release asan; do
  dir="$top/build-test-$kind"
  extra=()
  [ "$kind" = asan ] && extra=(-DTARN_SANITIZE=ON)
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_TESTS=ON "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
done
