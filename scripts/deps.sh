#!/usr/bin/env bash
# Installs the Debian packages that building Tarn (and, with "test", testing it) needs,
# asking apt only for the ones that are missing. Works as root without a terminal.
set -euo pipefail

need=(cmake ninja-build g++ libncurses-dev unicode-data)
if [ "${1:-}" = test ]; then
  need+=(libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev pkg-config tmux clang libclang-rt-14-dev python3 mandoc dpkg-dev file lintian)
  # The Windows console programs: cross-built with MinGW-w64, run under Wine in tmux.
  need+=(g++-mingw-w64-x86-64-posix wine wine64)
fi

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq </dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
