// Counts of bytes and of display columns as types of their own, so that a byte index handed
// where a column is meant (or a column where a byte is) fails to compile instead of showing
// the cursor a few cells off on a line of wide or control characters. A count is made from an
// int only by saying which it is (ByteCount(n), 3_col) and leaves as one only by a cast; it adds
// and compares with its own kind, and scales by plain numbers. Each is one int and every
// operation is inline, so the types cost nothing at run time; only a record of them handed by
// value through a hot loop, or built where several returns meet, is kept in memory by gcc, so
// such loops take it by reference and such returns count in plain ints. An int holds the byte
// index of any line the store keeps (up to 1 GiB) and, capped by add_columns, any column.
#pragma once

#include <compare>
#include <cstring>

template <typename Unit> class StrongCount {
public:
    constexpr StrongCount() = default;
    constexpr explicit StrongCount(int n) : n_(n) {}
    constexpr explicit operator int() const { return n_; }

    friend constexpr auto operator<=>(StrongCount, StrongCount) = default;

    constexpr StrongCount operator-() const { return StrongCount(-n_); }
    friend constexpr StrongCount operator+(StrongCount a, StrongCount b) { return StrongCount(a.n_ + b.n_); }
    friend constexpr StrongCount operator-(StrongCount a, StrongCount b) { return StrongCount(a.n_ - b.n_); }
    friend constexpr StrongCount operator*(StrongCount a, int k) { return StrongCount(a.n_ * k); }
    friend constexpr StrongCount operator*(int k, StrongCount a) { return StrongCount(k * a.n_); }
    friend constexpr StrongCount operator/(StrongCount a, int k) { return StrongCount(a.n_ / k); }
    friend constexpr StrongCount operator%(StrongCount a, int k) { return StrongCount(a.n_ % k); }
    constexpr StrongCount& operator+=(StrongCount b) {
        n_ += b.n_;
        return *this;
    }
    constexpr StrongCount& operator-=(StrongCount b) {
        n_ -= b.n_;
        return *this;
    }
    constexpr StrongCount& operator++() {
        ++n_;
        return *this;
    }
    constexpr StrongCount& operator--() {
        --n_;
        return *this;
    }

private:
    int n_ = 0;
};

using ByteCount = StrongCount<struct ByteUnit>;     // bytes of a text, or the index of one of them
using ColumnCount = StrongCount<struct ColumnUnit>; // display columns, or the column a cell is in

constexpr ByteCount operator""_byte(unsigned long long n) { return ByteCount(static_cast<int>(n)); }
constexpr ColumnCount operator""_col(unsigned long long n) { return ColumnCount(static_cast<int>(n)); }

// The bytes of a NUL-ended text, the NUL aside.
inline ByteCount byte_length(const char* text) { return ByteCount(static_cast<int>(std::strlen(text))); }
// The byte at index i of a text.
constexpr char byte_at(const char* text, ByteCount i) { return text[static_cast<int>(i)]; }
