// The buffer "Main" over the real line store, for the tests of the primitives that work on the
// current buffer: each test starts with it empty and loads the lines it needs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/visit.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

class BufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Whatever buffer another test left current will do, once it is erased; the first
        // one made is "Main", the buffer every other test expects to find.
        if (current_buffer == nullptr) {
            line_store_init();
            set_current_buffer(buffer_select_by_name(nullptr, "Main"));
        }
        b = current_buffer;
        buffer_erase(b);
    }

    // Replaces the text by these lines, point at the start.
    void load(const std::vector<std::string>& lines) {
        buffer_erase(b);
        Line* line = b->first;
        for (std::size_t i = 0; i < lines.size(); i++) {
            if (i > 0) line = line_insert_after(b, line);
            line->addr = line_store(lines[i].c_str());
        }
        linebuf_reload();
    }

    Line* nth(int n) const { return lines_forward(b->first, n); }

    std::vector<std::string> texts() {
        linebuf_flush();
        std::vector<std::string> out;
        for (Line* l = b->first; l != nullptr; l = line_next(l)) out.push_back(line_text(l));
        return out;
    }

    Buffer* b = nullptr;
};
