#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice: a normal build and
# one under AddressSanitizer and UndefinedBehaviorSanitizer. Then the tree is built with clang,
# whose fuzz targets run, and the Windows console programs are cross-built with MinGW-w64 and,
# where Wine is installed, tested under it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" test
jobs=${TARN_JOBS:-$(nproc)}
for kind in release asan; do
  dir="$top/build-test-$kind"
  extra=()
  [ "$kind" = asan ] && extra=(-DTARN_SANITIZE=ON)
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_TESTS=ON "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
done

# The whole tree builds with clang too, and there the fuzz targets are libFuzzer programs that
# replay their seed corpus. Their bounded fuzzing runs (the fuzz_*_run tests) find new inputs
# by chance, so they are run by hand, never by the test command: its verdict must not change
# from one run to the next.
if command -v clang++ >/dev/null; then
  dir="$top/build-test-clang"
  CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_TESTS=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" -R '^fuzz_.*_replay$')
fi

if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  dir="$top/build-test-windows"
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$dir" -j "$jobs"
  bash "$top/scripts/check_layers.sh" "$dir" # the Windows layers and system services as linked
  if command -v wine >/dev/null; then
    bash "$top/tests/wine/console_probe_test.sh" "$dir"
    bash "$top/tests/wine/tarn_test.sh" "$dir"
    bash "$top/tests/wine/text_test.sh" "$dir"
  fi
fi
