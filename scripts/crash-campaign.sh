#!/usr/bin/env bash
# The crash campaign with more trials than the test command runs: builds the editor, the
# recover program and the end-to-end tests, kills the real editor TRIALS times (default 40,
# KILL, TERM, HUP and SEGV in turn) at seeded points of its typing, and prints the characters
# lost per signal against the promise (none on the crash path, at most 50 changes for KILL).
# Then the idle case: typing into files of 10k, 1M and 3M lines (IDLE_LINES), a pause of
# sync-idle + 1 seconds and a KILL, IDLE_TRIALS times each (default 3): nothing may be lost.
#   scripts/crash-campaign.sh [TRIALS]     (JOBS=N limits the parallel build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build-campaign"
"$top/scripts/deps.sh" test >/dev/null
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_TESTS=ON >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target e2e_tests >/dev/null
TARN_CRASH_TRIALS="${1:-40}" TARN_CRASH_IDLE_LINES="${IDLE_LINES:-10000 1000000 3000000}" \
  TARN_CRASH_IDLE_TRIALS="${IDLE_TRIALS:-3}" "$dir/tests/e2e/e2e_tests" --gtest_filter='CrashCampaign.*' |
  grep -E '^crash-campaign:|^\[  (PASSED|FAILED) '
