// Incremental search: point moves to the next match as each character of the search string is
// typed. Every key that changes the string or repeats the search enters a new state nested in
// the one before (one call per state), so Delete undoes one key at a time by returning to the
// state that was there before it. Matching is literal whatever match-regular-expressions says.
#include <cstring>

#include "base/chars.h"
#include "base/settings.h"
#include "base/utf8.h"
#include "engine/keymap.h"
#include "engine/keys.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "search/search.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

// How a state ends: the whole search ends where it is (exit), the key is undone (back), or
// the abort-char came in a failing (abort_failing) or a successful state (abort_found).
enum class End { exit = 1, back = 2, abort_failing = 3, abort_found = 4 };

constexpr int MAX_STRING = SEARCH_STRING_SIZE - 1;

// The search string of the one incremental search in progress.
char search_string[SEARCH_STRING_SIZE];
int search_length;

struct State {
    Position position;
    int direction;
    bool failing;
    int length; // of the search string when the state was entered
};

void cut_string(int length) {
    search_length = length;
    search_string[length] = 0;
}

void show_prompt(const State& st) {
    char prompt[MESSAGE_SIZE];
    format_message(prompt, sizeof prompt, "%s%sI-search: %s", st.failing ? "Failing " : "",
                   st.direction < 0 ? "reverse-" : "", search_string);
    set_message(prompt);
    keep_message = true; // the key reader would empty it before waiting for the next key
    if (!input_pending()) redisplay();
}

void show_progress(const State& st) {
    append_message("%s ...", search_string + st.length);
    redisplay();
}

bool same_char(int a, int b) {
    if (a == b) return true;
    return case_ignore_search != 0 && upper_case_map[a & 0xFF] == upper_case_map[b & 0xFF];
}

// Whether text begins with the character typed (its bytes), in either case when case is
// ignored.
bool begins_with(const char* text, const char* typed) {
    if (typed[1] == 0) return *text != 0 && same_char(static_cast<unsigned char>(*text), static_cast<unsigned char>(*typed));
    int have, want;
    const int length = utf8_decode(text, &have);
    utf8_decode(typed, &want);
    if (case_ignore_search != 0) return utf8_same_folded(have, want) && length == static_cast<int>(std::strlen(typed));
    return std::strncmp(text, typed, std::strlen(typed)) == 0;
}

// Step 5: gives the match end (forward) or start (backward), or false after the bell.
bool search_again(int direction, Position& found) {
    Position* p;
    {
        WrapAllowed wrap;
        p = search_pattern(search_string, direction, MODE_LITERAL);
    }
    if (p == nullptr) {
        ring_bell();
        return false;
    }
    found = *p;
    return true;
}

// Where the state after an added character (its bytes, typed) begins; false: it fails.
bool next_position(const State& st, const char* typed, Position& next) {
    if (st.failing) return false;
    Position point = point_position();
    if (st.direction > 0) {
        if (begins_with(linebuf + point.chr, typed)) {
            next = {point.line, point.chr + static_cast<int>(std::strlen(typed))};
            return true;
        }
    } else if (looking_at_literal(search_string)) {
        next = point;
        return true;
    }
    return search_again(st.direction, next);
}

End enter_state(int direction, const Position* at);

// The match at point (ending there forward, starting there backward) and the others beside it.
void show_current_match(const State& st) {
    const int length = static_cast<int>(std::strlen(search_string));
    if (st.failing || length == 0) return;
    const int start = st.direction > 0 ? st.position.chr - length : st.position.chr;
    if (start < 0) return;
    show_found_text(st.position.line, ByteCount(start), ByteCount(start + length), search_string, MODE_LITERAL);
}

// Step 6: runs the next state and says how this one goes on: a value ends this state too.
bool follow(State& st, bool found, const Position& next, End& end) {
    end = enter_state(st.direction, found ? &next : nullptr);
    if (end == End::back || (end == End::abort_failing && !st.failing)) {
        cut_string(st.length);
        return false;
    }
    return true;
}

// A character goes in whole or not at all.
bool append_text(const char* s) {
    const int n = static_cast<int>(std::strlen(s));
    if (search_length + n > MAX_STRING) {
        ring_bell();
        return false;
    }
    std::memcpy(search_string + search_length, s, static_cast<std::size_t>(n) + 1);
    search_length += n;
    return true;
}

// Step 4: adds c and runs the state it leads to. Gives true when this state ends with end.
bool add_char(State& st, int c, End& end) {
    if (c < 0) { // a start-up file line ran out of keys
        end = End::exit;
        return true;
    }
    char typed[UTF8_MAX + 1];
    read_typed_char(c, typed);
    if (!append_text(typed)) return false;
    show_progress(st);
    Position next{};
    bool found = next_position(st, typed, next);
    return follow(st, found, next, end);
}

// ^S, ^\ and ^R: with an empty string the default search string is typed again, key by key.
bool repeat(State& st, int key, End& end) {
    if (search_length == 0 && pending_input_string == nullptr) {
        pending_input_string = default_search_string;
        return false;
    }
    int direction = key == ('R' & 0x1F) ? -1 : 1;
    if (direction == st.direction && st.failing) {
        ring_bell();
        return false;
    }
    st.direction = direction;
    show_progress(st);
    Position next{};
    bool found = search_again(direction, next);
    return follow(st, found, next, end);
}

bool backslash(State& st, End& end) {
    if (!append_text("\\")) return false;
    append_message("\\");
    return add_char(st, read_key(), end);
}

// Step 3: acts on one key. Gives true when the state ends, with how in end.
bool act_on_key(State& st, int key, End& end) {
    if (key < 0 || key == search_exit_char) {
        end = End::exit;
        return true;
    }
    if (key == abort_char) {
        end = st.failing ? End::abort_failing : End::abort_found;
        return true;
    }
    switch (key) {
    case 'S' & 0x1F:
    case '\\' & 0x1F:
    case 'R' & 0x1F: return repeat(st, key, end);
    case 8:
    case 127: end = End::back; return true;
    case 'Q' & 0x1F:
    case 30: return add_char(st, read_key(), end);
    case '\\': return backslash(st, end);
    case '\t': return add_char(st, key, end);
    default: break;
    }
    if ((char_class_of(key) & C_PRINT) == 0 || is_prefix_key(key)) {
        push_back_key(key);
        end = End::exit;
        return true;
    }
    return add_char(st, key, end);
}

End enter_state(int direction, const Position* at) {
    State st{at != nullptr ? *at : point_position(), direction, at == nullptr, search_length};
    End end = End::exit;
    for (;;) {
        move_to(st.position);
        show_prompt(st);
        show_current_match(st);
        // A paste extends the string as if its characters were typed after ^Q.
        if (act_on_key(st, read_key_typing_pastes(MAX_STRING - search_length), end)) return end;
    }
}

void incremental_search(int direction) {
    Position start = point_position();
    cut_string(0);
    End end = enter_state(direction, &start);
    keep_message = false; // the last prompt now goes with the next key, as any message does
    if (end == End::abort_found) {
        move_to(start);
    } else if (lines_apart(point_position().line, start.line, mark_threshold)) {
        push_mark(start.line, start.chr);
    }
    std::memcpy(default_search_string, search_string, SEARCH_STRING_SIZE);
}

} // namespace

void cmd_i_search_forward() { incremental_search(1); }
void cmd_i_search_reverse() { incremental_search(-1); }
