#!/usr/bin/env bash
# tarn.exe under Wine: the first screen, typing and moving, special keys through their default
# bindings, the mode line's colours, a C file's colours, a save that writes CR LF, the interrupt question, the
# crash path of a console close (through tarn-closing.exe), recover.exe listing what the crash
# kept, and the exit.
# Usage: tarn_test.sh BUILD_DIR (a build made with cmake/mingw-w64-x86_64.cmake).
set -uo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/wine_session.sh"
wine_prepare "$build/wine-test"
bytes() { od -An -c "$1" | tr -s ' \n' ' '; }
# An escape sequence needs a read of its own, apart from the keys around it.
escape_keys() {
    sleep 0.3
    wine_literal "$1"
    sleep 0.3
}

work="$build/wine-test/tarn"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# The editor's temporary directory is Wine's TEMP, whatever the environment says.
temp=$(winepath -u "$(wine cmd /c 'echo %TEMP%' </dev/null | tr -d '\r')")
rm -f "$temp"/tr??????
printf 'hello\nworld\n' >notes.txt

wine_start "$build/tarn.exe" notes.txt
check "first screen: the text" wine_wait_for "world"
check "first screen: the mode line" wine_wait_for "Tarn (Text)"
check "first row" equals "$(wine_row 0)" "hello"
mode_row=$(wine_screen | grep -n "Tarn (Text)" | cut -d: -f1)
check "mode line colours" equals "$(wine_colours $((mode_row - 1)) | cut -c1-14)" $'\e[30m\e[47mTarn'

# Down, End, "!", Home, ">>", Delete: the second line becomes ">world!" (on the console,
# Delete is code 127, the key that deletes backwards).
wine_keys Down
escape_keys $'\e[F'
wine_keys '!'
escape_keys $'\e[H'
wine_keys '>' '>' DC
check "typing and moving" wine_wait_for ">world!"
wine_keys C-Home a
check "Ctrl+Home goes to the start" wine_wait_for "ahello"
check "modified" wine_wait_for "Tarn (Text)   [notes.txt:3]  \"notes.txt\"  *"

wine_keys C-x C-s
check "saved" wine_wait_for "Tarn (Text)   [notes.txt:3]  \"notes.txt\"  -"
check "the file holds CR LF" equals "$(bytes notes.txt)" " a h e l l o \r \n > w o r l d ! \r \n "

# Under Wine the pane's ^C comes as the console's Ctrl-C event. Wine's console on a text
# terminal keeps its window hidden, where no message box could be seen: the question is asked
# on the message line.
wine_keys C-c
check "interrupt question" wine_wait_for "Fatal interrupt encountered. Abort?"
wine_keys n z
check "n: the editor goes on" wine_wait_for "azhello"

# cmd.exe takes the command in the double quotes that "/c" is given with, quotes inside it kept.
wine_keys C-x '!'
check "shell command prompt" wine_wait_for ": "
wine_literal 'echo "x y"'
wine_keys Enter
check "shell command output" wine_wait_for_row '"x y"'

wine_keys Escape x
wine_literal "exit-tarn"
wine_keys Enter
check "exit asks about the modified buffer" wine_wait_for "Some buffers haven't been saved; leave anyway?"
wine_keys y Enter
check "exit status" equals "$(wine_wait_exit)" 0

# A C file: C mode from the shared tarn.rc, and its tokens in the console's own colours.
printf '/* note */\nint x;\n' >hello.c
wine_start "$build/tarn.exe" hello.c
check "C file: C mode" wine_wait_for "Tarn (C)"
check "C file: the comment in green" equals "$(wine_colours 0)" $'\e[32m/* note */'
check "C file: int in cyan, x plain" equals "$(wine_colours 1)" $'\e[36mint \e[39mx;'
wine_keys Escape x
wine_literal "exit-tarn"
wine_keys Enter
check "C file: exit status" equals "$(wine_wait_exit)" 0

# A console close with a modified buffer: nothing can answer the save box here, so nothing is
# saved and the crash path keeps the buffer for the recovery program.
export WINE_ENV="TARN_TEST_CLOSE_FILE=Z:$work/close-now"
wine_start "$build/tarn-closing.exe" notes.txt
check "second start" wine_wait_for "Tarn (Text)"
wine_keys k e p t
check "typed before the close" wine_wait_for "keptahello"
touch "$work/close-now"
check "close: crash path" wine_wait_for "TARN CRASH!! (code 15"
check "close: exit status" equals "$(wine_wait_exit)" 0
check "close: the file is as it was saved" equals "$(bytes notes.txt)" " a h e l l o \r \n > w o r l d ! \r \n "
unset WINE_ENV

# recover.exe prints a list and reads no keys: its output goes to a file.
wine "$build/recover.exe" -l -d "$(winepath -w "$temp")" </dev/null >recover.out 2>&1
check "recover exit status" equals "$?" 0
listed() { tr -d '\r' <recover.out | grep -qE -- "$1" || { cat recover.out >&2; false; }; }
check "recover: one recovery file with one buffer" listed ': 1 buffer, last refreshed'
check "recover: the kept buffer" listed '^ +1  notes.txt +Z:.*/notes.txt 3 lines$'

echo "wine tarn: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
