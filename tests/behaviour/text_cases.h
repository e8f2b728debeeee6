// Key scripts run on one file, and tables of such cases: the file's text, the keys, and the
// text (and point) the editor must end with. Shared by the behaviour tests of the editing
// commands, whose cases all take this shape.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/runner.h"

// The editor on the file "a.txt" holding text, run on keys, with the options o gives (its
// environment, its size). A crash or a sanitizer report fails the test.
inline RunResult edit(const std::string& text, const std::string& keys, RunOptions o = {}) {
    o.files.push_back({"a.txt", text});
    o.args = {"a.txt"};
    RunResult r = run_tarn(keys, o);
    EXPECT_EQ(r.exit_status, 0) << r.output;
    return r;
}

// o with lines held to 32767 characters from the start: the start-up file sets long-lines off
// before any file is read.
inline RunOptions long_lines_off(RunOptions o = {}) {
    o.files.push_back({"tarn.rc", "set long-lines off\n"});
    return o;
}

struct TextCase {
    std::string text; // the file's contents
    std::string keys;
    std::string want; // the buffer's text at the end
    int line = -1;    // where point ends; -1: not checked
    int chr = -1;
};

inline void expect_cases(const std::vector<TextCase>& cases, const RunOptions& o = {}) {
    for (const TextCase& c : cases) {
        RunResult r = edit(c.text, c.keys, o);
        EXPECT_EQ(r.buffer().text(), c.want) << c.text << " / " << c.keys;
        if (c.line < 0) continue;
        EXPECT_EQ(r.buffer().point_line, c.line) << c.text << " / " << c.keys;
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.text << " / " << c.keys;
    }
}
