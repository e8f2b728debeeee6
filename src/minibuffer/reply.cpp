// The prompt engine: read_reply edits a reply on the first line of "*minibuf*", running every
// key that does not end the reply through the ordinary dispatcher. It is an unwinding target
// of its own: a command that fails while the reply is edited leaves the prompt open. Whatever
// way the prompt ends, the asker's buffer, numeric argument and running command come back.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/argument.h"
#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "engine/keymap.h"
#include "engine/keys.h"
#include "engine/loop.h"
#include "console/terminal.h"
#include "display/consistency.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "engine/macro.h"
#include "minibuffer/prompt.h"
#include "minibuffer/reply_edit.h"
#include "minibuffer/reply_layout.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"


namespace {

constexpr const char* MINIBUF_NAME = "*minibuf*";
constexpr int CTRL_N = 14;
constexpr int CTRL_P = 16;
constexpr int CTRL_R = 18;

Buffer* minibuf;      // found again by its record while it is in the buffer list
Line* history_line;   // the line ^N and ^P step from, or none
ReplyView view;

Buffer* find_minibuf() {
    if (!minibuf || !buffer_is_valid(minibuf)) {
        minibuf = buffer_named(MINIBUF_NAME);
        minibuf->kind = KIND_SCRATCH;
        history_line = nullptr;
    }
    return minibuf;
}

bool is_minibuf_line(const Line* line) {
    for (Line* l = minibuf->first; l; l = line_next(l)) {
        if (l == line) return true;
        if (l == minibuf->last) break;
    }
    return false;
}

// Marks past the end of a reply that was shortened in place would point outside its text.
void clamp_marks_to_reply() {
    int length = static_cast<int>(std::strlen(linebuf));
    Line* line = point_position().line;
    for (Mark* m = current_buffer->marks; m; m = m->next)
        if (m->line == line && m->chr > length) m->chr = length;
}

// The reply's text was replaced wholesale: redraw it and count it as a change.
void reply_changed() {
    linebuf_dirty = true;
    mark_modified();
    point_position().line->addr |= ADDR_CHANGED;
    clamp_marks_to_reply();
}

void set_reply(const char* text) {
    copy_n(linebuf, text, std::min<std::size_t>(std::strlen(text), LINE_MAX));
    reply_changed();
    set_reply_point(static_cast<int>(std::strlen(linebuf)));
}

// What the asking command had; put back however the prompt ends.
struct PromptSession {
    int saved_arg_count = arg_count;
    int saved_arg_kind = arg_kind;
    NamedObject* saved_command = running_command;
    Buffer* saved_buffer = current_buffer;
    Buffer* saved_shown = current_window ? current_window->buffer : nullptr;
    // The reply's keys end change groups of their own; the asker's changes go on in its group.
    std::uint32_t saved_serial = undo_serial();
    bool open = true;

    PromptSession() { minibuffer_active = true; }
    PromptSession(const PromptSession&) = delete;
    PromptSession& operator=(const PromptSession&) = delete;
    ~PromptSession() {
        try {
            end();
        } catch (...) {
            // Already unwinding: the restoring went as far as it could.
        }
    }
    void end() {
        if (!open) return;
        open = false;
        minibuffer_active = false;
        cursor_in_message_line = false;
        macro_input_suspended = false;
        running_command = saved_command;
        arg_count = saved_arg_count;
        arg_kind = saved_arg_kind;
        // A command run inside the reply may have killed the asker's buffer; the current
        // window's buffer (which the kill re-pointed) stands in for it.
        Buffer* back = buffer_is_valid(saved_buffer) ? saved_buffer
                       : current_window                ? current_window->buffer
                                                       : buffer_list;
        set_current_buffer(back);
        // A buffer switch inside the reply showed another buffer in the window; what the window
        // showed when the question began comes back into it. That is the asker's buffer, except
        // for a caller that made a buffer current only to ask about it (saving every buffer):
        // it puts its own buffer back afterwards and must find it still in the window.
        Buffer* shown = buffer_is_valid(saved_shown) ? saved_shown : back;
        if (current_window && current_window->buffer != shown) window_show_buffer(current_window, shown);
        undo_resume_serial(saved_serial);
    }
};

struct ReplyState {
    const char* terminators;
    ReplyHandler handler;
    const char* default_text;
    char prompt[MESSAGE_SIZE];
    int prompt_length;
};

enum class Step { edit, finish, cancel };

bool is_terminator(const char* terminators, int key) {
    for (const char* t = terminators; *t; ++t)
        if (static_cast<unsigned char>(*t) == key) return true;
    return false;
}

// What the layout counts: with the utf-8 mode on the columns the message line gives the text,
// else its bytes, one column each as the mode-off display shows them.
int layout_columns(const char* text, int bytes) {
    return text_is_utf8() ? static_cast<int>(display_width(text, ByteCount(bytes))) : bytes;
}

// The start of the first character of text at or after column col.
int byte_at_column(const char* text, int col) {
    if (!text_is_utf8()) return col;
    CellWalk walk{text};
    for (CharCells c; walk.column < ColumnCount(col) && walk.next(c);) {
    }
    return static_cast<int>(walk.at);
}

void show_prompt(const ReplyState& s) {
    cursor_in_message_line = true;
    // A start-up file's replies are never shown, and laying out the whole reply again after
    // every character of it made reading the file's patterns cost as much as the rest of start-up.
    if (start_up_file_depth > 0) {
        message_cursor = 0_byte;
        return;
    }
    const int c = reply_point();
    // The view is kept in columns; the parts shown begin where characters do.
    lay_out_reply(view, CO, layout_columns(s.prompt, s.prompt_length), layout_columns(linebuf, c));
    const ReplyView shown{byte_at_column(s.prompt, view.prompt_offset), byte_at_column(linebuf, view.reply_offset)};
    const int n = reply_cursor(shown, s.prompt_length, c);
    debug_log("prompt=\"%s\" plen=%d poff=%d cc=%d loff=%d nw=%d linebuf=\"%s\"\n", s.prompt,
              s.prompt_length, shown.prompt_offset, c, shown.reply_offset, n, linebuf);
    post_message("%s%s%s%s", view_mark(shown.prompt_offset), s.prompt + shown.prompt_offset,
                 view_mark(shown.reply_offset), linebuf + shown.reply_offset);
    message_cursor = ByteCount(n);
}

// ^N and ^P: the reply becomes a copy of the history line count lines further on.
void recall_history(int count) {
    if (!history_line) return;
    if (!is_minibuf_line(history_line)) history_line = minibuf->first;
    Line* l = history_line;
    for (; count > 0 && l != minibuf->last && line_next(l); count--) l = line_next(l);
    for (; count < 0 && l != minibuf->first && line_prev(l); count++) l = line_prev(l);
    if (l == minibuf->first && l != minibuf->last) l = line_next(l);
    history_line = l;
    if (l != point_position().line) {
        char text[LINEBUF_SIZE];
        const char* stored = line_text(l);
        copy_n(text, stored, std::min<std::size_t>(std::strlen(stored), LINE_MAX));
        set_reply(text);
    }
    this_cmd = CMD_OTHER;
}

// After every key: editing goes on in "*minibuf*" on its first line, whatever the command did.
void back_to_reply() {
    Buffer* b = find_minibuf();
    if (current_buffer != b) set_current_buffer(b);
    Position p = point_position();
    if (p.line != b->first) {
        history_line = p.line;
        move_to(b->first, 0);
    }
}

// Set when the keys ran out under the prompt: no key will ever come, so it must end.
bool out_of_keys;

Step handle_key(const ReplyState& s, int key) {
    if (key == KEY_EVENT_DONE) return Step::edit; // a paste went into the reply
    // Only a start-up file's line, or keys run without the terminal (a macro replayed while a
    // file is visited), run out; they asked for more than they hold.
    if (key < 0) {
        out_of_keys = true;
        abort_command("[command line too short]");
    }
    if (key != 0 && is_terminator(s.terminators, key))
        return !s.handler || s.handler(key) == 0 ? Step::finish : Step::edit;
    if (key == abort_char) {
        set_message("[Aborted]");
        return Step::cancel;
    }
    if (key == CTRL_N || key == CTRL_P) {
        recall_history(key == CTRL_N ? arg_count : -arg_count);
    } else if (key == CTRL_R) {
        if (s.default_text) insert_string(s.default_text);
        else ring_bell();
    } else {
        dispatch_key(key);
    }
    return Step::edit;
}

Step edit_once(const ReplyState& s) {
    begin_command();
    this_cmd = CMD_OTHER;
    show_prompt(s);
    Step step = handle_key(s, read_command_key());
    if (step == Step::edit) back_to_reply();
    if (consistency_checks) check_consistency(); // as after every command of the command loop
    return step;
}

void start_reply() {
    Buffer* b = find_minibuf();
    set_current_buffer(b);
    if (!history_line || !is_minibuf_line(history_line)) history_line = point_position().line;
    move_to(b->first, 0);
    linebuf[0] = '\0';
    reply_changed();
    undo_forget(b); // undo in a reply goes back to the empty reply, no further
    // Offsets left by an earlier, longer prompt would cut this one.
    view = ReplyView{0, 0};
}

} // namespace

int reply_point() { return point_position().chr; }

void set_reply_point(int chr) { move_to(point_position().line, chr); }

void replace_reply(int from, int to, const char* text, int n) {
    int length = static_cast<int>(std::strlen(linebuf));
    if (length - (to - from) + n > LINE_MAX) abort_command("[line too long]");
    Line* line = point_position().line;
    if (to > from) delete_text(Position{line, from}, Position{line, to});
    set_reply_point(from);
    char piece[LINEBUF_SIZE];
    copy_n(piece, text, n);
    insert_string(piece);
    line->addr |= ADDR_CHANGED;
}

const char* read_reply(const char* terminators, ReplyHandler handler, const char* default_text,
                       const char* prompt) {
    if (minibuffer_active) abort_command();
    ReplyState s{terminators, handler, default_text, {}, 0};
    truncstrsub(s.prompt, prompt ? prompt : "", sizeof s.prompt);
    s.prompt_length = static_cast<int>(std::strlen(s.prompt));
    PromptSession session;
    start_reply();
    Step step = Step::edit;
    while (step == Step::edit) {
        try {
            step = edit_once(s);
        } catch (const Unwind& u) {
            show_unwind(u);
            if (start_up_file_depth > 0 || out_of_keys) {
                out_of_keys = false;
                step = Step::cancel;
                break;
            }
            // The failing command's message and bell are out; a listing it
            // broke off must not keep the display frozen under the prompt.
            display_frozen = false;
            back_to_reply();
        }
    }
    if (step == Step::cancel) {
        session.end();
        abort_command();
    }
    truncstrsub(reply_text, linebuf, sizeof reply_text);
    session.end();
    if (!screen_size_changed && !(process_output_depth == 0 && input_pending())) {
        // Through the display, which must know where the cursor is: a listing the caller
        // writes next at row 0 would otherwise land on the message line.
        move_cursor(message_row, 0);
        term_flush();
    }
    return reply_text[0] ? reply_text : nullptr;
}

void add_to_reply_history(const char* text, bool set_position) {
    CurrentBufferScope scope(find_minibuf());
    // Each name gets a line of its own below point's line, so the first line, which every
    // prompt empties, never holds one.
    move_to(point_position().line, static_cast<int>(std::strlen(linebuf)));
    split_lines(1);
    insert_string(text);
    if (set_position) history_line = point_position().line;
    scope.end();
}
