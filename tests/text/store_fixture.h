// A fresh text store for each test: the body runs in a child process of its own with a new
// line store in a new temporary directory and one buffer "Main" current. The store's state is
// process-wide and cannot be reset under the feet of other tests' buffers, so isolation by
// process is what lets a test speak of "the first address" or "no file yet". Only the text
// floor and those below it are used, so the text tests link the text library alone.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace store_fixture {

inline std::string temp_dir;

// Runs body and gives the message of the unwind it ends with ("" when it returns or the
// unwind has none).
inline std::string unwind_message(const std::function<void()>& body, UnwindLevel* level = nullptr) {
    try {
        body();
    } catch (const Unwind& u) {
        if (level) *level = u.level;
        return u.has_message ? u.message : "";
    }
    return "";
}

// A store in a directory the caller made (and removes), else in a new one of its own.
inline void start_store(const std::string& dir = "") {
    char tmpl[] = "/tmp/tarn-text-XXXXXX";
    temp_dir = dir.empty() ? mkdtemp(tmpl) : dir;
    copystr_checked(tmp_file_pathname, temp_dir.c_str(), sizeof tmp_file_pathname);
    line_store_init();
    buffer_list = current_buffer = previous_buffer = nullptr;
    set_current_buffer(buffer_named("Main"));
}

// Runs start, then body, in a child process; the test fails when the child does.
inline void in_child(const std::function<void()>& start, const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        start();
        try {
            body();
        } catch (const Unwind& u) {
            ADD_FAILURE() << "unexpected unwind: " << (u.has_message ? u.message : "");
        }
        line_store_close(false);
        std::system(("rm -rf " + temp_dir).c_str());
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test's child process failed";
}

inline void in_fresh_store(const std::function<void()>& body) {
    in_child([] { start_store(); }, body);
}

// Replaces the current buffer's text by these lines; point goes to the first line.
inline void set_text(std::initializer_list<const char*> lines) {
    buffer_erase(current_buffer);
    Buffer* b = current_buffer;
    b->first->addr = line_store(*lines.begin());
    Line* last = b->first;
    for (auto it = lines.begin() + 1; it != lines.end(); ++it) {
        last = line_insert_after(b, last);
        last->addr = line_store(*it);
    }
    linebuf_reload();
}

inline Line* line_n(int n) {
    return lines_forward(current_buffer->first, n - 1);
}

} // namespace store_fixture
