// The replace commands: one procedure that replaces every match of a pattern from point to the
// end of the buffer or within the region, with or without asking about each match. The
// pattern is compiled once; each line is searched in the record's private copy, so the
// replacement is built into linebuf from text that does not change under it.
#include <cstring>
#include <string>

#include "base/argument.h"
#include "base/chars.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/keys.h"
#include "engine/loop.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "engine/ask.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

char from_memory[SEARCH_STRING_SIZE] = "";

// One replace command: its pattern, range, count, where the next search begins, and the undo
// memory of query mode (the last line replaced in, its text address before its first
// replacement, and the count and range end at that moment).
struct Replace {
    CompiledPattern& pattern;
    bool query = false;
    bool region = false;
    bool asking = false; // query mode and no ! yet
    bool stopped = false;
    // The region's end; none: the end of the buffer, wherever a recursive edit leaves it.
    Line* end_line = nullptr;
    int end_chr = 0;
    int count = 0;
    Line* line = nullptr;
    int column = 0;
    int barrier = -1;
    Line* undo_line = nullptr;
    DiskAddress undo_addr = 0;
    int undo_count = 0;
    int undo_end_chr = 0;
    const char* text = nullptr; // the pattern as typed, and its mode, for the matches shown
    int mode = 0;
};

void search_from(Replace& r, Line* line, int column) {
    r.line = line;
    r.column = column;
    r.barrier = -1;
}

void next_line(Replace& r) {
    if (r.line == r.end_line) r.stopped = true;
    else search_from(r, line_next(r.line), 0);
}

void forget_undo(Replace& r) { r.undo_line = nullptr; }

void remember_for_undo(Replace& r) {
    if (r.line == r.undo_line) return;
    linebuf_flush(); // the address must hold the line exactly as it was before this replacement
    r.undo_line = r.line;
    r.undo_addr = r.line->addr & ADDR_MASK;
    r.undo_count = r.count;
    r.undo_end_chr = r.end_chr;
}

void substitute(Replace& r, bool delete_only) {
    substitute_match(r.pattern, delete_only);
    if (r.line == r.end_line) r.end_chr += replacement_delta;
    ++r.count;
    mark_modified();
    // The row of a dirty point line is drawn again only when its line says so: a second
    // substitution in a line already drawn dirty would stay unseen.
    r.line->addr |= ADDR_CHANGED;
}

void replace_match(Replace& r) {
    remember_for_undo(r);
    bool empty_at_end = match_start_column == match_end_column &&
                        r.pattern.line_copy.text[match_end_column] == 0;
    substitute(r, false);
    move_to(r.line, match_end_column);
    show_found_match(r.line);
    if (r.query) redisplay();
    if (empty_at_end) {
        next_line(r);
    } else {
        r.column = match_end_column;
        r.barrier = match_end_column;
    }
}

// Replaces the match just found and every later one of its line (within the range) without
// asking, building the line's new text once. Match by match, each substitution would copy the
// whole line, and a long line with many matches would cost its length for every one. Literal
// matches only: a regular expression may look at the text before a match, which its earlier
// replacements change.
void replace_rest_of_line(Replace& r) {
    remember_for_undo(r);
    CompiledPattern& p = r.pattern;
    const int length = static_cast<int>(std::strlen(p.line_copy.text));
    int at = 0;     // linebuf is built up to here
    int copied = 0; // the copy's text before here has gone into linebuf
    int point = 0;
    for (;;) {
        const int start = match_start_column, end = match_end_column;
        const int before = at + (start - copied); // where the replacement begins
        append_substitution(p, at, copied);
        if (r.line == r.end_line) r.end_chr += (at - before) - (end - start);
        ++r.count;
        mark_modified();
        copied = end;
        point = at;
        int next = end;
        if (start == end) {
            if (p.line_copy.text[end] == 0) break;
            // An empty match moves the next search one character on, that character unchanged.
            const int step = code_point_length(p.line_copy.text, end);
            point += step;
            next += step;
        }
        if (!search_copy_again(p, length, next, next)) break;
        // The range's end is where it lies in the line as it now reads.
        if (r.line == r.end_line && match_end_column + (at - copied) > r.end_chr) break;
    }
    append_rest(p, at, copied, length);
    r.line->addr |= ADDR_CHANGED;
    move_to(r.line, point);
    show_found_match(r.line);
    if (r.query) redisplay();
    next_line(r);
}

void skip_match(Replace& r) {
    bool empty = match_start_column == match_end_column;
    if (!empty) return search_from(r, r.line, match_end_column);
    if (r.pattern.line_copy.text[match_end_column] == 0) return next_line(r);
    search_from(r, r.line, match_end_column + 1);
}

void undo_line(Replace& r) {
    Line* line = r.undo_line;
    move_to(line, 0);
    line_set_text(current_buffer, line, r.undo_addr | ADDR_CHANGED);
    mark_modified(); // the line's text changed back: the recovery file must hear of it
    linebuf_reload();
    r.count = r.undo_count;
    r.end_chr = r.undo_end_chr;
    forget_undo(r);
    search_from(r, line, 0);
}


// The user edits freely until exit-tarn; the replacement text and the buffer being replaced in
// are what they were before, and point returns to the match unless exit-tarn had an argument.
void recursive_edit(Replace& r) {
    Buffer* buffer = current_buffer;
    Mark* mark = mark_new(r.line, match_start_column);
    set_message("Type ^X ^C to continue with query replace.");
    char saved[SEARCH_STRING_SIZE];
    std::memcpy(saved, replacement_string, sizeof saved);
    {
        ++recursive_edit_depth;
        mode_lines_changed = true;
        ScopeExit depth([] {
            --recursive_edit_depth;
            mode_lines_changed = true;
        });
        command_loop(false);
    }
    std::memcpy(replacement_string, saved, sizeof saved);
    if (!buffer_is_valid(buffer)) abort_command("Buffer gone!");
    if (current_buffer != buffer) {
        window_show_buffer(current_window, buffer);
        set_current_buffer(buffer);
    }
    if (arg_kind == ARG_NONE) to_mark(mark);
    mark_delete(mark);
    forget_undo(r);
    Position point = point_position();
    search_from(r, point.line, point.chr);
}

constexpr int DEL_KEY_CODE = 83;
constexpr const char* QUERY_PROMPT = "Replace (Type '?' for help)? ";
constexpr const char* QUERY_HELP =
    "Space or Y, Period, Delete or N, ^R or R, ^W, ^U or U, P or !, Return.";

// Gives true when the key settled this match; false asks again with the text left in prompt.
bool act_on_key(Replace& r, int key, const char*& prompt) {
    prompt = QUERY_PROMPT;
    switch (key) {
    case '\r': case '\n': case 'Q': r.stopped = true; return true;
    case ' ': case 'Y': replace_match(r); return true;
    case '.': replace_match(r); r.stopped = true; return true;
    case 127: case 8: case 'N': skip_match(r); return true;
    case '!': case 'P': r.asking = false; replace_match(r); return true;
    case 'R' & 0x1F: case 'R': recursive_edit(r); return true;
    case 'W' & 0x1F:
        substitute(r, true);
        move_to(r.line, match_start_column);
        recursive_edit(r);
        return true;
    case 'U' & 0x1F: case 'U':
        if (r.undo_line == nullptr) break;
        undo_line(r);
        return true;
    case 'L' & 0x1F:
        clear_screen_image(true);
        return false;
    default: prompt = QUERY_HELP; break;
    }
    ring_bell();
    return false;
}

void ask_about_match(Replace& r) {
    const char* prompt = QUERY_PROMPT;
    show_found_match(r.line, r.text, r.mode);
    for (;;) {
        set_message(prompt);
        redisplay();
        int key = read_raw_key();
        // A PC key is 255 and a code: the terminal's Delete key (Del, 83) answers as Delete
        // (127) does; the others are no answer, and their codes must not be taken for one.
        if (key == 255) key = read_raw_key() == DEL_KEY_CODE ? 127 : 255;
        if (key == abort_char) {
            r.stopped = true;
            return;
        }
        if (act_on_key(r, upper_case_map[key & 0xFF], prompt)) return;
    }
}

void run_replace(Replace& r) {
    MatchPollGuard poll;
    while (!r.stopped && r.line != nullptr) {
        bool found = search_line(r.line, r.column, 1, r.pattern, 0, r.barrier) != 0;
        if (found && r.line == r.end_line && match_end_column > r.end_chr) found = false;
        if (!found) {
            next_line(r);
            continue;
        }
        move_to(r.line, match_end_column);
        if (r.asking) ask_about_match(r);
        else if (r.mode == MODE_LITERAL) replace_rest_of_line(r);
        else replace_match(r);
    }
}

void report(const Replace& r, Position started) {
    if (r.count == 0 || r.region) {
        set_message("");
    } else {
        push_mark(started.line, started.chr);
        append_message(" ");
    }
    append_message("(%d substitution%n)", r.count, r.count);
}

void replace_range(Replace& r, Position begin, Position end) {
    linebuf_flush();
    r.end_line = end.line;
    r.end_chr = end.chr;
    search_from(r, begin.line, begin.chr);
    run_replace(r);
}

void replace_command(bool query, bool region) {
    // A mark, not a bare position: a recursive edit may replace every line of the buffer.
    const HeldMark started;
    Position begin = started.position();
    Position end{nullptr, 0};
    if (region) {
        Mark* mark = current_mark();
        end = {mark->line, mark->chr};
        order_positions(begin, end);
    }
    std::string text = ask_string(from_memory[0] != 0 ? from_memory : nullptr, ": %f ");
    truncstrsub(from_memory, text.c_str(), SEARCH_STRING_SIZE);
    CompiledPattern pattern;
    compile_pattern(text.c_str(), match_regular_expressions, pattern);
    const char* offered = replacement_string[0] != 0 ? replacement_string : nullptr;
    const char* with = ask_with_keys("\r\n", nullptr, offered, ": %f %s with ", text.c_str());
    truncstrsub(replacement_string, with != nullptr ? with : "", SEARCH_STRING_SIZE);
    Replace r{pattern};
    r.query = query;
    r.region = region;
    r.asking = query;
    r.text = text.c_str();
    r.mode = match_regular_expressions;
    replace_range(r, begin, end);
    report(r, started.position());
}

} // namespace

int replace_to_end(CompiledPattern& pattern) {
    Replace r{pattern};
    replace_range(r, point_position(), Position{nullptr, 0});
    return r.count;
}

void cmd_replace_string() { replace_command(false, false); }
void cmd_query_replace_string() { replace_command(true, false); }
void cmd_replace_in_region() { replace_command(false, true); }
