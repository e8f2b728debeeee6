# Running a Windows console program under Wine, headless, in a private tmux server: Wine's
# console paints the active screen buffer onto the pane and turns the pane's bytes into key
# events. Sourced by the Wine tests. Every session is ended and the prefix's wine server
# stopped when the sourcing script exits.
#
#   wine_prepare DIR            the prefix DIR/wine (made on first use, about 5 s)
#   wine_start CMD...           runs "wine CMD..." in an 80x25 pane, with the settings
#                               "NAME=VALUE ..." of WINE_ENV in its environment
#   wine_keys KEY...            tmux key names, one send-keys each, 0.1 s apart
#   wine_literal TEXT           bytes as they are (Home is $'\e[H', End $'\e[F')
#   wine_wait_for TEXT          until the screen shows TEXT (5 s at most); false if it never does
#   wine_wait_for_row TEXT      the same for a row that is TEXT and nothing else
#   wine_screen, wine_row N     the screen as text, or row N (from 0)
#   wine_colours N              row N with its SGR colours (capture-pane -e)
#   wine_wait_exit              until the program has ended; prints its exit status (or
#                               "running" after 5 s)
#   check NAME CMD...           counts CMD's success in passed or failed (the screen is shown
#                               on a failure); equals GOT WANT compares two texts

WINE_TMUX="tmux -L tarn-wine-$$"
WINE_STATUS=""

wine_prepare() {
    export WINEPREFIX="$1/wine" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
    unset DISPLAY
    mkdir -p "$1"
    WINE_STATUS="$1/exit-status"
    [ -f "$WINEPREFIX/system.reg" ] || wine wineboot -i >/dev/null 2>&1
    wineserver -p 2>/dev/null || true # a running server keeps the start of each program short
    trap wine_cleanup EXIT
}

wine_cleanup() {
    $WINE_TMUX kill-server 2>/dev/null || true
    wineserver -k 2>/dev/null || true
}

wine_start() {
    $WINE_TMUX kill-session -t w 2>/dev/null || true
    rm -f "$WINE_STATUS"
    # The pane keeps Ctrl-C as the interrupt (it reaches the program as its control event);
    # Ctrl-Z and Ctrl-\ become keys. The shell keeps the exit status: tmux does not always
    # learn it when a program ends from a thread other than its first. The shell outlives an
    # interrupt (its trap is reset for wine, which keeps the default). SHELL is the pane's Unix
    # shell, which Wine would hand on: a Windows program finds its shell in COMSPEC.
    local extra=()
    for setting in ${WINE_ENV:-}; do extra+=(-e "$setting"); done
    $WINE_TMUX new-session -d -s w -x 80 -y 25 -e WINEPREFIX="$WINEPREFIX" -e WINEDEBUG=-all \
        -e WINEDLLOVERRIDES="$WINEDLLOVERRIDES" "${extra[@]}" \
        "trap : INT; stty susp undef quit undef; unset SHELL; wine $*; echo \$? >'$WINE_STATUS'"
    $WINE_TMUX set-option -t w remain-on-exit on
}

wine_keys() {
    for k in "$@"; do
        $WINE_TMUX send-keys -t w "$k"
        sleep 0.1 # a lone ESC must arrive in a read of its own
    done
}

wine_literal() {
    $WINE_TMUX send-keys -t w -l "$1"
    sleep 0.1
}

# Wine paints a blank with a background colour as a no-break space, and the cell after a wide
# character as a zero-width space (the editor's pad for a console that gives it one cell).
wine_screen() { $WINE_TMUX capture-pane -t w -p | sed 's/\xc2\xa0/ /g; s/\xe2\x80\x8b//g'; }
wine_row() { wine_screen | sed -n "$(($1 + 1))p"; }
wine_colours() { $WINE_TMUX capture-pane -t w -p -e | sed -n "$(($1 + 1))p"; }

# Tries the command every 50 ms, 5 s at most.
wine_poll() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}
wine_shows() { wine_screen | grep -qF -- "$1"; }
wine_shows_row() { wine_screen | grep -qxF -- "$1"; }
wine_wait_for() { wine_poll wine_shows "$1"; }
wine_wait_for_row() { wine_poll wine_shows_row "$1"; }

wine_wait_exit() {
    for _ in $(seq 100); do
        if [ -s "$WINE_STATUS" ]; then
            cat "$WINE_STATUS"
            return 0
        fi
        sleep 0.05
    done
    echo running
}

passed=0 failed=0

check() { # name, then the command that must succeed
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name" >&2
        wine_screen | sed 's/^/  | /' >&2
    fi
}
equals() { [ "$1" = "$2" ] || { echo "  want: $2" >&2; echo "  got:  $1" >&2; return 1; }; }
