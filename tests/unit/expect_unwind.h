// EXPECT_UNWIND: the statement must unwind. The test stands where an unwinding target would,
// so it shows the unwinding as the command loop does: the message line then holds its message.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "base/unwind.h"
#include "display/message.h"

inline bool unwinds_and_shows(const std::function<void()>& body) {
    try {
        body();
    } catch (const Unwind& u) {
        show_unwind(u);
        return true;
    }
    return false;
}

#define EXPECT_UNWIND(statement)                                                                   \
    switch (0)                                                                                     \
    case 0:                                                                                        \
    default:                                                                                       \
        if (unwinds_and_shows([&] { statement; }))                                                 \
            ;                                                                                      \
        else                                                                                       \
            ADD_FAILURE() << "expected an unwinding: " #statement " "
