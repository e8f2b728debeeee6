// A fresh editor for each test: the text store of text/store_fixture.h, run in a child process
// of its own, with the working directory read, no windows and no argument.
#pragma once

#include <functional>
#include <string>

#include "../text/store_fixture.h"
#include "base/argument.h"
#include "display/message.h"
#include "display/window.h"
#include "files/visit.h"
#include "system/path.h"
#include "text/mark.h"

namespace text_fixture {

using store_fixture::in_child;
using store_fixture::line_n;
using store_fixture::set_text;
using store_fixture::start_store;
using store_fixture::temp_dir;

// Runs body and gives the message the unwind it ends with leaves on the message line ("" when
// it returns).
inline std::string unwind_message(const std::function<void()>& body, UnwindLevel* level = nullptr) {
    message_text[0] = '\0';
    try {
        body();
    } catch (const Unwind& u) {
        show_unwind(u);
        if (level) *level = u.level;
        return message_text;
    }
    return "";
}

// With a directory the caller made (and removes), else a new one of its own.
inline void start_editor(const std::string& dir = "") {
    cwd_refresh();
    first_window = current_window = nullptr;
    reset_argument();
    start_store(dir);
}

inline void in_fresh_editor(const std::function<void()>& body) {
    in_child([] { start_editor(); }, body);
}

} // namespace text_fixture
