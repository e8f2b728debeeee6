#!/usr/bin/env bash
# The Windows console layer under Wine, through the console probe: the first frame, the colours,
# keys with their codes, a scroll, a size change, the look for pending keys, the interrupt, the
# close handler's crash path, and the exit.
# Usage: console_probe_test.sh BUILD_DIR (a build made with cmake/mingw-w64-x86_64.cmake).
set -uo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/wine_session.sh"
wine_prepare "$build/wine-test"
log="$build/wine-test/probe.log"
export WINE_ENV="TARN_PROBE_LOG=Z:$log"
logged() { tr -d '\r' <"$log" | grep -qxF -- "$1"; } # the probe writes CR LF

rm -f "$log"
wine_start "$build/console-probe.exe"
check "first frame" wine_wait_for "probe ready 25x80"
check "rows drawn" wine_wait_for "mode line"
check "row 9" equals "$(wine_row 9)" "row 9"
check "mode line colours" equals "$(wine_colours 24)" $'\e[30m\e[47mmode line'

wine_keys Up Escape F12
wine_literal $'\e[H'
wine_keys M-x C-Space Enter C-a S-F1 C-Home DC
check "key codes" wine_wait_for "keys: 255 72 27 255 134 255 71 255 45 0 13 1 255 84 255 119 127"

wine_keys s
check "scroll moves rows up" wine_wait_for "keys: 255 72 27 255 134 255 71 255 45 0 13 1 255 84 255 119 127 115"
check "scrolled rows" equals "$(wine_screen | sed -n '6,10p' | tr '\n' '|')" "row 8|row 9||||"

wine_keys r
check "size change event" wine_wait_for "resized to 30x100"
wine_keys p
check "only key presses are pending keys" wine_wait_for "pending 0 1"

wine_keys C-c
check "interrupt reported, the program goes on" wine_wait_for "interrupt 1"
wine_keys q
check "exit status" equals "$(wine_wait_exit)" 0
check "normal exit" logged "leave_editor 0"
check "exit gives back the standard handle, attribute and input mode" logged "console restored: output 1 attribute 1 input 1"

rm -f "$log"
wine_start "$build/console-probe.exe"
wine_wait_for "mode line" >/dev/null
wine_keys c
check "close: crash path" equals "$(wine_wait_exit)" 3
check "close: reported to the editor's thread, which takes the crash path" logged "leave_editor 15"

rm -f "$log"
wine_start "$build/console-probe.exe"
wine_wait_for "mode line" >/dev/null
wine_keys w
check "close while a program runs: crash path" equals "$(wine_wait_exit)" 3
check "close while a program runs: answered by the wait" logged "leave_editor 15"

echo "wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
