// Bytes and columns as types: that one cannot stand for the other (nor a bare int for either)
// is checked when this file compiles, and that a count costs what an int does.
#include <gtest/gtest.h>

#include <climits>
#include <type_traits>

#include "base/cells.h"
#include "base/units.h"
#include "text/line.h"

namespace {

template <typename A, typename B> concept addable = requires(A a, B b) { a + b; };
template <typename A, typename B> concept comparable = requires(A a, B b) { a < b; };

static_assert(!std::is_convertible_v<ByteCount, ColumnCount> && !std::is_convertible_v<ColumnCount, ByteCount>);
static_assert(!std::is_convertible_v<int, ByteCount> && !std::is_convertible_v<ColumnCount, int>);
static_assert(!addable<ByteCount, ColumnCount> && !addable<ColumnCount, int>);
static_assert(!comparable<ByteCount, ColumnCount> && !comparable<ByteCount, int>);
// A byte index where a column is meant, and the other way round.
static_assert(!std::is_invocable_v<decltype(display_width), const char*, ColumnCount>);
static_assert(!std::is_invocable_v<decltype(char_at_column), Line*, ByteCount>);
static_assert(std::is_invocable_r_v<ByteCount, decltype(char_at_column), Line*, ColumnCount>);

static_assert(sizeof(ColumnCount) == sizeof(int) && std::is_trivially_copyable_v<ColumnCount>);
static_assert(std::is_trivially_copyable_v<CharCells> && sizeof(CharCells) <= 3 * sizeof(int));

TEST(Units, ColumnsStopShortOfOverflow) {
    constexpr ColumnCount limit(INT_MAX / 2);
    EXPECT_EQ(add_columns(limit - 1_col, 5_col), limit);
    EXPECT_EQ(add_columns(limit, ColumnCount(INT_MAX)), limit);
    EXPECT_EQ(add_columns(3_col, 4_col), 7_col);
}

} // namespace
