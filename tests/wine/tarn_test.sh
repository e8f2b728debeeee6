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

# Nine more commands: none leaves a file in TEMP (a file the program still holds is removed
# all the same).
leftovers() { ls "$temp" | grep -E '^t[np]' | sort; }
before=$(leftovers)
for i in 1 2 3 4 5 6 7 8 9; do
    wine_keys C-x '!'
    wine_literal "echo run$i"
    wine_keys Enter
    wine_wait_for_row "run$i" || break
done
check "ten shell commands" wine_wait_for_row "run9"
check "TEMP as it was" equals "$(leftovers)" "$before"
# A program left running in the background holds the output file: it goes when that one ends.
wine_keys C-x '!'
wine_literal 'start /b ping -n 2 127.0.0.1'
wine_keys Enter
sleep 1
temp_as_before() { [ "$(leftovers)" = "$before" ]; }
check "TEMP as it was after a background program" wine_poll temp_as_before

# Completion splits a Windows name at its last backslash, or at the colon of a drive.
mkdir -p dir/sub
wine_keys C-x C-f
wine_literal 'C:\users\'
wine_keys Tab
check "completion in a directory named with a drive" wine_wait_for '[Ambiguous]'
wine_literal 'Pub'
wine_keys Tab
check "completion after a drive and backslashes" wine_wait_for 'C:\users\Public/'
wine_keys C-a C-k
wine_literal 'dir\su'
wine_keys Tab
check "completion of a relative name with a backslash" wine_wait_for 'dir\sub/'
wine_keys C-g

# A change to a directory of another drive that fails leaves the process where it was, so a
# relative name is still taken from there; one that works moves to that drive.
run_command() {
    wine_keys Escape x
    wine_literal "$1"
    wine_keys Enter
    [ $# -lt 2 ] && return
    sleep 0.2
    wine_literal "$2"
    wine_keys Enter
}
run_command cd 'C:\nowhere'
check "cd to another drive fails" wine_wait_for "cd: cannot change into C:/nowhere."
run_command cd dir
check "a relative cd after it" wine_wait_for "=> \"$(winepath -w "$work" | tr '\\' /)/dir\""
run_command cd 'C:\users'
check "cd to another drive" wine_wait_for '=> "C:/users"'
run_command cd "$(winepath -w "$work")"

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

# A close while the editor waits for a program is answered there, not when the program ends.
rm -f "$work/close-now"
wine_start "$build/tarn-closing.exe" notes.txt
check "third start" wine_wait_for "Tarn (Text)"
wine_keys l a t e
check "typed before the program" wine_wait_for "lateahello"
wine_keys C-x '!'
wine_literal 'ping -n 30 127.0.0.1'
wine_keys Enter
sleep 1
touch "$work/close-now"
check "close during a program: crash path" wine_wait_for "TARN CRASH!! (code 15"
check "close during a program: exit status" equals "$(wine_wait_exit)" 0
unset WINE_ENV

# recover.exe prints a list and reads no keys: its output goes to a file.
wine "$build/recover.exe" -l -d "$(winepath -w "$temp")" </dev/null >recover.out 2>&1
check "recover exit status" equals "$?" 0
listed() { tr -d '\r' <recover.out | grep -qE -- "$1" || { cat recover.out >&2; false; }; }
check "recover: one recovery file with one buffer" listed '  1 buffer, last refreshed'
check "recover: the recovery file in the directory's own separators" listed '^[A-Z]:(\\[^/\\]+)+\\tr[a-z0-9]{6}:$'
check "recover: the kept buffer" listed '^ +1  notes.txt +Z:.*/notes.txt 3 lines$'

echo "wine tarn: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
