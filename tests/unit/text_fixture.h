// A fresh text store for each test: the body runs in a child process of its own with a new
// line store in a new temporary directory, one buffer "Main" current and no windows. The
// store's state is process-wide and cannot be reset under the feet of other tests' buffers,
// so isolation by process is what lets a test speak of "the first address" or "no file yet".
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "base/argument.h"
#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "display/message.h"
#include "display/window.h"
#include "system/path.h"
#include "files/visit.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"

namespace text_fixture {

inline std::string temp_dir;

// Runs body and gives the message of the unwind it ends with ("" when it returns).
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
    char tmpl[] = "/tmp/tarn-text-XXXXXX";
    temp_dir = dir.empty() ? mkdtemp(tmpl) : dir;
    copystr_checked(tmp_file_pathname, temp_dir.c_str(), sizeof tmp_file_pathname);
    cwd_refresh();
    line_store_init();
    first_window = current_window = nullptr;
    buffer_list = current_buffer = previous_buffer = nullptr;
    reset_argument();
    set_current_buffer(buffer_select_by_name(nullptr, "Main"));
}

inline void in_fresh_editor(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        start_editor();
        try {
            body();
        } catch (const Unwind& u) {
        show_unwind(u);
            ADD_FAILURE() << "unexpected unwind: " << message_text;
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

} // namespace text_fixture
