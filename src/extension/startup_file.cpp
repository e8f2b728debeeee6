// The start-up file reader and the command source. Each line is run as if typed: its text
// becomes pending_input_string, from which the command name, the prompts' replies and the
// keys of the binding commands are read. The reader is an unwinding target of its own: an
// abort anywhere in a line is written with the file name and line number into the buffer
// "RC errors", the rest of that line is dropped, and reading goes on with the next line, so
// one bad line never costs the settings of the lines after it.
#include "extension/startup_file.h"

#include <array>
#include <cstring>
#include <memory>

#include "base/argument.h"
#include "base/chars.h"
#include "base/format.h"
#include "base/loop_state.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/invoke.h"
#include "engine/keys.h"
#include "engine/loop.h"
#include "display/message.h"
#include "editing/insert.h"
#include "engine/macro.h"
#include "extension/startup_conditional.h"
#include "system/path.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/undo.h"

namespace {

// A line holds at most RC_LINE_SIZE - 2 characters, so that a newline can be appended.
constexpr int RC_LINE_SIZE = 32768;

// One file being read; files nest through source, each with its own reader.
struct RcReader {
    const char* path;
    FileStream* stream;
    std::unique_ptr<char[]> line{new char[RC_LINE_SIZE]};
    int line_number = 0;
    bool at_end = false;
    ConditionalState conditionals;
    // The slots already open when the file was opened: the file's own stream, and those of
    // whoever is reading it. Any other stream still open after an abort was abandoned by the
    // failing line.
    std::array<bool, STREAM_SLOTS> open_before{};
};

// Undoes step by step what reading a file set up, also when something other than an abort
// ends the reading.
struct ReadingGuard {
    RcReader& reader;
    explicit ReadingGuard(RcReader& r) : reader(r) { start_up_file_depth++; }
    ~ReadingGuard() {
        try {
            stream_close(reader.stream);
        } catch (const Unwind&) {
            // The slot is free either way; a failed close of a file only read loses nothing.
        }
        start_up_file_depth--;
        pending_input_string = nullptr;
        cursor_in_message_line = false;
    }
    ReadingGuard(const ReadingGuard&) = delete;
    ReadingGuard& operator=(const ReadingGuard&) = delete;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

void skip_pending_blanks() {
    if (pending_input_string)
        while (is_blank(*pending_input_string))
            pending_input_string++;
}

// A key the command pushed back is dropped: when it is the character just read from the
// line, the line is stepped back over it so that the next command reads it again.
void drop_pushed_key(const char* line, const char* end) {
    const int key = take_pushed_key();
    if (key < 0) return;
    const char* at = pending_input_string ? pending_input_string : end;
    if (at > line && at <= end && static_cast<unsigned char>(at[-1]) == key) {
        pending_input_string = at - 1;
        return;
    }
    if (key == '\t' || key == '\n' || key == ' ' || key == 0) return;
    const int shown = (char_class_of(key) & C_PRINT) ? key : ' ';
    abort_command("[junk at end of line, c = %d %c]", key, shown);
}

bool line_used_up() {
    return !pending_input_string || *pending_input_string == '\0' || *pending_input_string == '\n';
}

// Runs the commands of a line whose text (newline appended) starts at line; pending_input_string
// is at its first non-blank. Only numeric-argument commands may be followed by more commands.
void execute_line(const char* line) {
    static Command* const digit = command_named("digit");
    static Command* const named = command_named("execute-named-command");
    const char* end = line + std::strlen(line);
    undo_boundary(); // each line's changes undo as one
    for (;;) {
        begin_command();
        this_cmd = CMD_OTHER;
        const char c = *pending_input_string;
        if (c == '-' || (c >= '0' && c <= '9')) {
            read_key();
            ExecCmd(digit);
        } else {
            ExecCmd(named);
        }
        drop_pushed_key(line, end);
        skip_pending_blanks();
        if (line_used_up()) break;
        if (this_cmd != CMD_ARGUMENT)
            abort_command("[junk at end of line, this_cmd = %d]", this_cmd);
    }
    pending_input_string = nullptr;
    run_queued_keys();
}

// Steps through one line: read it, then ignore it, treat it as a conditional, skip it or run it.
void run_next_line(RcReader& r) {
    char* line = r.line.get();
    r.at_end = stream_read_line(r.stream, line, RC_LINE_SIZE - 1) != 0;
    r.line_number++;
    pending_input_string = line;
    const char* text = line;
    while (is_blank(*text))
        text++;
    if (*text == '\0' || *text == '#') return;
    if (run_conditional(r.conditionals, line, text, r.path, r.line_number)) return;
    const ConditionalState& s = r.conditionals;
    if (s.skipping) {
        debug_log("%s:%d:skip finger=0x%x skipping=0x%x inelse=0x%x \"%s\"\n", r.path,
                  r.line_number, s.finger, s.skipping, s.inelse, line);
        return;
    }
    const std::size_t n = std::strlen(line); // the reader left room for the newline
    line[n] = '\n';
    line[n + 1] = '\0';
    pending_input_string = text;
    execute_line(line);
}

void finish_conditionals(RcReader& r) {
    if (r.conditionals.finger == 1) return;
    r.conditionals.finger = 1;
    abort_command("[Missing endif]");
}

// The two lines of one error in "RC errors". The line's text is cut so that the message
// always fits on the same line as the text when the text has no newline of its own.
void write_report(const RcReader& r) {
    auto head = std::make_unique<char[]>(LINE_MAX - MESSAGE_SIZE);
    format_message(head.get(), LINE_MAX - MESSAGE_SIZE, "%s:%d:%s", display_name(r.path, true),
                   r.line_number, r.line.get());
    char tail[MESSAGE_SIZE + 2];
    format_message(tail, sizeof tail, "\t%s\n", message_text);
    CurrentBufferScope scope(buffer_named("RC errors"));
    insert_string(head.get());
    insert_string(tail);
    clear_modified();
    scope.end();
}

// What an abort in a line leaves behind, put right before the next line is read.
void recover_from_line_abort(RcReader& r, UnwindLevel level) {
    if (level == UnwindLevel::reload) linebuf_reload();
    for (int i = 0; i < STREAM_SLOTS; i++) {
        FileStream& s = stream_table[i];
        if (s.flags == 0 || (s.flags & STREAM_KEEP) || r.open_before[i]) continue;
        try {
            stream_close(&s);
        } catch (const Unwind&) {
        }
    }
    pending_input_string = nullptr;
    take_pushed_key();
    this_cmd = CMD_OTHER; // a numeric argument half typed does not reach the next line
    try {
        write_report(r);
    } catch (const Unwind&) {
        // A report that cannot be written (no memory, a line grown too long) is dropped;
        // the file is still read to its end.
    }
    cursor_in_message_line = false;
    stop_all_macros();
}

} // namespace

bool source_file(const char* path) {
    if (macro_running()) abort_command("cannot source file %s from within a macro", path);
    RcReader r;
    r.path = path;
    r.stream = open_file(path, STREAM_READ, false);
    if (!r.stream) return false;
    for (int i = 0; i < STREAM_SLOTS; i++)
        r.open_before[i] = stream_table[i].flags != 0;
    ReadingGuard guard(r);
    for (;;) {
        try {
            while (!r.at_end)
                run_next_line(r);
            finish_conditionals(r);
            return true;
        } catch (const Unwind& u) {
            show_unwind(u);
            recover_from_line_abort(r, u.level);
        }
    }
}

void cmd_source() {
    char default_name[PATH_SIZE];
    path_join(default_name, sizeof default_name, home_directory, "tarn.rc");
    char path[PATH_SIZE];
    ask_file_name(nullptr, default_name, path);
    if (!source_file(path) && arg_kind == ARG_NONE)
        abort_command("Couldn't %s \"%s\".", "read", path);
}
