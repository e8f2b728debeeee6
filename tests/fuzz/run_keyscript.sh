#!/usr/bin/env bash
# Runs the key-script fuzz target for a while and reports the figures: scripts run, crashes,
# hangs and the coverage reached. Builds it with clang, libFuzzer and the sanitizers first.
#   tests/fuzz/run_keyscript.sh [SECONDS] [JOBS]    (default 600 seconds, 6 jobs)
# The work directory (FUZZ_DIR, default build-fuzz/keyscript-run) keeps the corpus between
# runs; every failing input is left there as crash-*, with the report of its replay beside it.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-600}
jobs=${2:-6}
build="$top/build-fuzz"
work=${FUZZ_DIR:-$build/keyscript-run}

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DTARN_TESTS=ON -DTARN_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_keyscript >/dev/null
mkdir -p "$work/corpus" "$work/artifacts"
# A copy, so that rebuilding while it runs changes nothing under the running jobs.
target="$work/fuzz_keyscript"
cp "$build/tests/fuzz/fuzz_keyscript" "$target"

# The dictionary: every named command as typed after ESC x, the variables, and the keys and
# events that reach the corners (prefixes, huge counts, tiny screens).
dict="$work/keyscript.dict"
{
  sed -n 's/^ *COMMAND("\([^"]*\)".*/"ESC x\1\\\\r"/p' "$top/src/base/command_list.h"
  sed -n 's/^ *\(NUMBER\|TEXT\)("\([^"]*\)".*/"\2"/p' "$top/src/base/variable_list.h"
  for t in '{size 1x80}' '{size 2x80}' '{size 3x20}' '{size 24x80}' '{PgDn}' '{PgUp}' '{C-End}' \
           '{Home}' '{Delete}' '{F1}' '{wait}' '{after 10}' '^U^U^U^U' '^U^U^U^U^U^U^U^U' \
           'ESC 2147483647' 'ESC 99999' 'ESC -' '^X(' '^X)' '^Xe' '^X2' '^Xo' '^X^F' '^X^S' \
           '^X^W' '^Xb' '^Xk' '^G' '^Q' '^Y' 'ESC y' '^W' '^@' '\\r' '\\t' '(' ')' '"' '.  '; do
    printf '"%s"\n' "$t"
  done
  # set of every variable, each with values at the edges of its type and beyond: numbers past
  # 32 bits, negative ones, texts that are format directives, paths that lead nowhere, nothing.
  for name in $(sed -n 's/^ *\(NUMBER\|TEXT\)("\([^"]*\)".*/\2/p' "$top/src/base/variable_list.h"); do
    for value in -1 0 1 2 -2147483648 2147483647 4294967296 on off '' '%' '%s%n%%' '/nonexistent/x' \
                 '^G' '\\' "$(printf 'x%.0s' {1..300})"; do
      printf '"ESC xset\\\\r%s\\\\r%s\\\\r"\n' "$name" "$value"
    done
  done
  # Recursive edits inside recursive edits, prompts and query-replace, and macros that replay
  # prompts: recorded, named, made interactive and run many times.
  for t in 'ESC xrecursive-edit\\r' 'ESC xedit-word-abbrevs\\r' 'ESC Qa\\rb\\r^R' 'ESC Qa\\rb\\r!' \
           '^X^C' 'ESC xrecursive-edit\\r^X^F' 'ESC xrecursive-edit\\rESC Qx\\ry\\r^R' \
           '^X(^X^Fa.txt\\r^X)' '^X(ESC xset\\r^X)' '^X(ESC xrecursive-edit\\r^X)' \
           '^X(ESC Qa\\rb\\r!^X)' '^X(ESC xedit-word-abbrevs\\r^X)' '^X(^Xb\\r^X)' \
           'ESC xmake-macro-interactive\\r' 'ESC xdefine-macro\\rm\\r^X^F\\r' \
           'ESC xdefine-macro\\rm\\r^[xrecursive-edit^M\\r' 'ESC xexecute-macro\\rm\\r' \
           'ESC 99^Xe' 'ESC 2147483647^Xe'; do
    printf '"%s"\n' "$t"
  done
} > "$dict"

log="$work/fuzz.log"
TARN_FUZZ_SECONDS=10 "$target" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -timeout=60 -max_len=1024 -dict="$dict" -max_total_time="$seconds" \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$top/tests/fuzz/corpus/keyscript" \
  > "$log" 2>&1 || true

# Each artifact is replayed alone, so that a hang is told from a crash and the report is kept.
crashes=0 hangs=0
for a in "$work"/artifacts/crash-* "$work"/artifacts/timeout-*; do
  [ -e "$a" ] || continue
  case "$a" in *.txt) continue ;; esac
  TARN_FUZZ_SECONDS=10 "$target" "$a" > "$a.txt" 2>&1 || true
  if grep -q "a hang" "$a.txt" || [[ "$a" == *timeout-* ]]; then hangs=$((hangs + 1)); else crashes=$((crashes + 1)); fi
done
last=$(grep -E '^#[0-9]+' "$log" | tail -1)
runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
echo "key-script fuzzing: ${seconds} s on ${jobs} jobs"
echo "scripts run: ${runs:-0}"
echo "crashes: $crashes"
echo "hangs: $hangs"
echo "coverage: cov ${cov:-0}, features ${ft:-0} (libFuzzer's merged figures); corpus $(ls "$work/corpus" | wc -l) scripts"
