// A small editor for the display's unit tests: the real line store, one buffer "Main" filled
// with numbered lines, one window over a fresh virtual terminal, drawn once; counts start at
// zero after that first pass, so a test sees only what its own changes cost. The screen's
// tests take the virtual terminal alone.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "console/terminal.h"
#include "console/virtual_terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "editing/insert.h"
#include "system/path.h"
#include "files/visit.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

// A fresh virtual terminal and a screen image of its size, nothing typed ahead: what the
// screen's own tests start from, and the display's below the editor.
class VirtualScreenTest : public ::testing::Test {
protected:
    static void start_screen(int rows, int cols) {
        vterm.script.clear();
        vterm.script_pos = 0;
        vterm.typeahead = false;
        virtual_terminal_reset(rows, cols);
        read_screen_size();
        make_screen();
    }
    // Keys waiting at once, as a fast typist leaves them.
    static void set_typeahead(bool on) {
        vterm.script.clear();
        vterm.script_pos = 0;
        if (on) vterm.script.push_back({ScriptEvent::Kind::key, 'x', 0, {}, {}});
        vterm.typeahead = on;
        term_input_available(0); // the terminal's very first poll never reports a key
    }
    void TearDown() override { set_typeahead(false); }
};

class DisplayTest : public VirtualScreenTest {
protected:
    // rows x cols terminal; the buffer holds "line 1" ... "line <lines>".
    void start(int rows, int cols, int lines) {
        start_screen(rows, cols);
        static bool ready = false;
        if (!ready) {
            ready = true;
            cwd_refresh();
            line_store_init();
            make_first_window();
            set_current_buffer(buffer_select_by_name(current_window, "Main"));
        }
        while (window_count() > 1) delete_window(first_window->next);
        first_window->height = message_row;
        first_window->offset = 0_col;
        first_window->flags = 0;
        fill(lines);
        clear_modified();
        window_show_buffer(current_window, current_buffer);
        set_window_top(current_window, current_buffer->first);
        set_message("");
        clear_screen_image(true);
        redisplay();
        vterm.counts = {};
    }
    void SetUp() override { start(24, 80, 100); }

    static void fill(int lines) {
        buffer_erase(current_buffer);
        for (int i = 1; i <= lines; i++) {
            if (i > 1) split_lines(1);
            insert_string(("line " + std::to_string(i)).c_str());
        }
        to_first_line();
    }
    // The buffer's line n, counting from 1.
    static Line* line(int n) { return lines_forward(current_buffer->first, n - 1); }
    // What the terminal shows on row r, trailing blanks dropped.
    static std::string row(int r) {
        std::string s = virtual_row_text(r);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    static std::uint16_t attr(int r, int c) {
        return vterm.attrs[static_cast<std::size_t>(r) * vterm.cols + c];
    }
    static long count(Count c) { return vterm.counts[c]; }
};
