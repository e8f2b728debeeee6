#!/usr/bin/env bash
# Text beyond ASCII in tarn.exe under Wine, whose console has code page 437: with the utf-8 mode
# on, typed characters are saved as UTF-8 and drawn in their columns, wide ones in two; with it
# off, a typed character is its byte in code page 437 and one the page lacks is refused, never
# saved as another; and a file name beyond ASCII opens whether typed or completed, in both modes.
# Usage: text_test.sh BUILD_DIR (a build made with cmake/mingw-w64-x86_64.cmake).
set -uo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/wine_session.sh"
wine_prepare "$build/wine-test"
bytes() { od -An -tx1 "$1" | tr -s ' \n' ' '; }
cursor_column() { $WINE_TMUX display -p -t w '#{cursor_x}'; }
set_variable() {
    wine_keys Escape x
    wine_literal set
    wine_keys Enter
    wine_literal "$1"
    wine_keys Enter
    wine_literal "$2"
    wine_keys Enter
}
quit_without_saving() {
    wine_keys C-x C-c
    wine_wait_for "leave anyway?" && wine_keys y Enter
    wine_wait_exit >/dev/null
}

work="$build/wine-test/text"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
printf 'accented\r\n' >café.txt
printf '\xe6\xbc\xa2\xe5\xad\x97ab\r\ne\xcc\x81ab\r\n' >cjk.txt # the second: e, U+0301

# utf-8 on: typed, saved, drawn; a CJK file in its columns, a joined mark in its letter's.
wine_start "$build/tarn.exe" typed.txt
check "utf-8: first screen" wine_wait_for "Tarn (Text)"
set_variable utf-8 on
wine_literal 'café €漢|'
check "utf-8: typed" wine_wait_for 'café €漢|'
check "utf-8: the wide character takes two columns" equals "$(cursor_column)" 9
wine_keys C-x C-s
check "utf-8: saved" wine_wait_for '"typed.txt"  -'
check "utf-8: saved as UTF-8" equals "$(bytes typed.txt)" \
    " 63 61 66 c3 a9 20 e2 82 ac e6 bc a2 7c 0d 0a "
wine_keys C-x C-f
wine_literal 'cjk.txt'
wine_keys Enter
check "utf-8: a CJK file" wine_wait_for '漢字ab'
check "utf-8: a letter with a joined mark, as one character" wine_wait_for_row 'éab'
escape_end() { sleep 0.3; wine_literal $'\e[F'; sleep 0.3; }
escape_end
check "utf-8: the end of a CJK line" wine_poll eval '[ "$(cursor_column)" = 6 ]'
wine_keys C-x C-f
wine_literal 'caf'
wine_keys Tab
check "utf-8: a name beyond ASCII completes" wine_wait_for 'café.txt'
wine_keys Enter
check "utf-8: and opens" wine_wait_for 'accented'
quit_without_saving

# utf-8 off (the default here): code page 437's bytes; the euro sign is not in it.
wine_start "$build/tarn.exe" typed437.txt
check "437: first screen" wine_wait_for "Tarn (Text)"
wine_literal 'é €|'
check "437: typed" wine_wait_for 'é |'
wine_keys C-x C-s
check "437: saved" wine_wait_for '"typed437.txt"  -'
check "437: saved as code page 437" equals "$(bytes typed437.txt)" " 82 20 7c 0d 0a "
wine_keys C-x C-f
wine_literal 'café.txt'
wine_keys Enter
check "437: a name beyond ASCII typed opens" wine_wait_for 'accented'
wine_keys C-x C-f
wine_literal 'caf'
wine_keys Tab
check "437: completes" wine_wait_for 'café.txt'
wine_keys C-g
quit_without_saving

# After "chcp 65001" the mode starts on, and a TEMP beyond ASCII is the directory it names.
mkdir -p "$work/tëmp"
# Wine sets TEMP itself: the directory is set in cmd, on one line for the pane's shell.
wine_start cmd /c "'set TEMP=$(winepath -w "$work/tëmp")& chcp 65001 >nul & $(winepath -w "$build/tarn.exe") chcp.txt'"
check "65001: first screen" wine_wait_for "Tarn (Text)"
wine_literal 'é漢'
wine_keys Enter x # the line left goes to the line store
wine_keys C-x C-s
check "65001: saved" wine_wait_for '"chcp.txt"  -'
check "65001: the utf-8 mode is on" equals "$(bytes chcp.txt)" " c3 a9 e6 bc a2 0d 0a 78 0d 0a "
wine_keys C-x '!'
wine_literal 'echo made in TEMP'
wine_keys Enter
check "a TEMP beyond ASCII holds a shell command's files" wine_wait_for_row "made in TEMP"
quit_without_saving

echo "wine text: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
