// Pure decisions of the Windows console layer (see windows_rules.h).
#include "console/windows_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/types.h"

ScrollPlan plan_scroll(int top, int bottom, int n) {
    ScrollPlan plan = {false, 0, -1, 0, 0, -1};
    const int height = bottom - top + 1;
    if (n == 0 || height <= 0) return plan;
    const int m = n > 0 ? n : -n;
    if (m >= height) { // nothing stays on the screen: the source would be empty
        plan.fill_first = top;
        plan.fill_last = bottom;
        return plan;
    }
    // The rows left over lie between the destination and the source: bottom - m + 1 to
    // top + m - 1 in both directions, an empty range when |n| is at most half the region.
    if (n > 0) return {true, top + m, bottom, top, bottom - m + 1, top + m - 1};
    return {true, top, bottom - m, top + m, bottom - m + 1, top + m - 1};
}

ScreenFit fit_to_window(int buffer_columns, int buffer_rows, int left, int top, int right,
                        int bottom) {
    ScreenFit fit;
    fit.columns = right - left + 1;
    fit.rows = bottom - top + 1;
    fit.resize_buffer = fit.columns != buffer_columns || fit.rows != buffer_rows;
    fit.co = std::min(fit.columns, MAXCOLS);
    return fit;
}

ControlDecision decide_control_event(unsigned event) {
    switch (event) {
    // A Ctrl-C typed in the editor's console is a key (processed input is off); this event
    // comes only from outside, as the interactive interrupt.
    case CONTROL_C:
        return {ControlAction::interrupt, true};
    case CONTROL_CLOSE:
    case CONTROL_LOGOFF:
    case CONTROL_SHUTDOWN:
        return {ControlAction::close, false};
    default:
        return {ControlAction::nothing, false}; // Ctrl-Break ends the process
    }
}

void format_error_caption(char* out, const char* call, const char* error_text) {
    std::snprintf(out, ERROR_CAPTION_SIZE, "Console function \"%s\" failed: %s", call,
                  error_text ? error_text : "");
}

void cut_system_text(char* text) {
    char* end = std::strchr(text, '\r');
    if (end == nullptr) end = std::strchr(text, '\n');
    if (end != nullptr) *end = '\0';
}

bool console_box_visible(bool has_window, bool window_visible, const char* window_class) {
    return has_window && (window_visible || std::strcmp(window_class, "PseudoConsoleWindow") == 0);
}
