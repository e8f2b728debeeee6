// The terminal's events, handled in ordinary context between keys. The interrupt question is
// asked in the terminal's own yes-or-no box, or on the message line where it has none; a yes
// ends the editor through the crash path, so every modified buffer is kept for the recovery
// program.
#include "engine/terminal_events.h"

#include <csignal>
#include <cstring>
#include <utility>

#include "base/loop_state.h"
#include "base/unwind.h"
#include "console/key_codes.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"

void (*close_save_hook)() = nullptr;

namespace {

// A hang-up or a termination takes the crash path once, and never while a crash is under way.
// A console closed under the editor first has the modified buffers offered in its boxes; what
// is not saved then is kept for the recovery program.
void leave_for_termination(int sig) {
    static bool leaving = false; // a second signal while leaving must not start leaving again
    if (sig == 0 || crash_in_progress || leaving) return;
    leaving = true;
    if (term_closing() && close_save_hook) close_save_hook();
    leave_editor(sig);
}

void handle_event(const TermInput& in);

// The interrupt question on the message line: true for y, false for n or ^G. Other events go
// on being handled while it waits; a second interrupt changes nothing. A special key answers
// nothing, though its second code may be a letter (Alt+F7 is 255 and 'n').
bool ask_on_message_line(const char* question) {
    set_write_position(message_row, 0);
    write_string(question, nullptr, false);
    clear_to_eol();
    move_cursor(message_row, static_cast<int>(std::strlen(question)));
    term_flush();
    bool special_code_next = false;
    for (;;) {
        unsigned char key;
        const TermInput in = term_read_keys(&key, 1);
        if (in.event == TermEvent::report) { // a paste or the mouse has nothing to answer here
            TermReport dropped;
            term_take_report(&dropped);
            continue;
        }
        if (in.event != TermEvent::keys) {
            if (in.event != TermEvent::interrupt) handle_event(in);
            continue; // a size change: keep asking
        }
        if (in.count != 1) continue;
        if (std::exchange(special_code_next, key == KEY_PREFIX) || key == KEY_PREFIX) continue;
        if (key == 'y' || key == 'Y') return true;
        if (key == 'n' || key == 'N' || key == 7) return false;
    }
}

// In the system's own box where the terminal has one, else on the message line.
void ask_interrupt() {
    static const char question[] = "Fatal interrupt encountered. Abort?";
    const char* box = term_yes_no_box(question);
    const bool abort = box ? box[0] == 'y' : ask_on_message_line(question);
    if (abort) leave_editor(SIGINT);
    message_changed = true;
    redisplay();
}

void handle_event(const TermInput& in) {
    switch (in.event) {
    case TermEvent::keys: return;
    case TermEvent::report: return; // taken by the key reader, which knows where it belongs
    case TermEvent::size_changed: screen_size_changed = true; return;
    case TermEvent::continued:
        // The terminal may show anything after a stop: the image is blanked with it, so the
        // next redisplay draws every row.
        if (screen_rows != nullptr) clear_screen_image(true);
        screen_size_changed = true;
        return;
    case TermEvent::interrupt: ask_interrupt(); return;
    case TermEvent::hang_up: leave_for_termination(in.code); return;
    case TermEvent::lost: leave_editor(in.code);
    }
}

} // namespace

void act_on_termination() { leave_for_termination(term_termination_pending()); }

int read_terminal_keys(unsigned char* buffer, int size) {
    const TermInput in = term_read_keys(buffer, size);
    handle_event(in);
    return in.event == TermEvent::keys ? in.count : 0;
}
