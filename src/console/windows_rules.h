// The decisions of the Windows console layer that need no console: which rows a scroll moves
// and which it must blank, how the screen buffer is cut to the window, what the control handler
// does for each event, the text of the error box, and when a box can be seen. Pure functions, so every
// build tests them; the windows_*.cpp files make the console calls.
#pragma once

#include <cstddef>

// A scroll of rows top to bottom by n (n > 0 up, n < 0 down): the console moves the source
// rows to the destination and blanks the source rows it uncovers; the rows in neither, which
// exist only when |n| is more than half the region, are blanked separately.
struct ScrollPlan {
    bool move;                     // false: nothing is moved (n is 0, or the whole region goes)
    int source_top, source_bottom; // rows moved
    int destination_top;
    int fill_first, fill_last; // rows blanked by hand; none when fill_first > fill_last
};
ScrollPlan plan_scroll(int top, int bottom, int n);

// term_size: the screen is the visible window; a buffer of another size is cut (or grown) to
// exactly the window, so the console shows no scroll bar, and the cursor starts at (0, 0).
struct ScreenFit {
    int columns, rows;  // the window's size, the new maxpos
    bool resize_buffer; // the buffer must be made columns x rows
    int co;             // columns in use: at most MAXCOLS
};
ScreenFit fit_to_window(int buffer_columns, int buffer_rows, int left, int top, int right,
                        int bottom);

// The console's control events, with the console's numbers.
enum ControlEvent {
    CONTROL_C = 0,
    CONTROL_BREAK = 1,
    CONTROL_CLOSE = 2,
    CONTROL_LOGOFF = 5,
    CONTROL_SHUTDOWN = 6
};

// close: the editor's thread is told, and the handler waits for the editor to end; a second
// close while the first is answered changes nothing.
enum class ControlAction { nothing, interrupt, close };

struct ControlDecision {
    ControlAction action;
    bool handled; // true: the process goes on; false: the next handler (by default, the end)
};
ControlDecision decide_control_event(unsigned event);

// The caption of the box for a failed console call, cut to 200 bytes with its NUL.
constexpr std::size_t ERROR_CAPTION_SIZE = 200;
void format_error_caption(char* out, const char* call, const char* error_text);
// Cuts a system message at its first carriage return, or at its first line feed without one.
void cut_system_text(char* text);

// Whether a message box can be seen by the user of the console: its window is shown, or it is
// the hidden stand-in of a pseudo console, whose terminal (Windows Terminal) sits on the desktop
// that shows the box. A console window that exists but stays hidden is one nobody looks at, as
// Wine's console on a text terminal is: a box there could never be answered.
bool console_box_visible(bool has_window, bool window_visible, const char* window_class);
