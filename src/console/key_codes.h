// The key codes of the PC special keys: the prefix 255 followed by one code byte, by key and by
// the first modifier held in the order Shift, Ctrl, Alt. Both terminal layers produce exactly
// these codes (the POSIX key decoder from escape sequences, the virtual terminal from its key
// scripts), so the keymaps see the same stream whichever layer is linked.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

constexpr int KEY_PREFIX = 255;

enum class SpecialKey : std::uint8_t {
    Home, Up, PgUp, Left, Right, End, Down, PgDn, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    count
};

// Only the first held modifier counts, in this order of precedence.
enum class KeyModifier : std::uint8_t { none, shift, ctrl, alt };

constexpr int SPECIAL_KEY_COUNT = static_cast<int>(SpecialKey::count);

// Code bytes by key: alone, with Shift, with Ctrl, with Alt. Delete alone is the one key whose
// code is a single byte (127), written here as 0.
constexpr std::array<std::array<std::uint8_t, 4>, SPECIAL_KEY_COUNT> special_key_codes = {{
    {71, 171, 119, 151},  {72, 172, 141, 152},  {73, 173, 132, 153},  {75, 175, 115, 155},
    {77, 177, 116, 157},  {79, 179, 117, 159},  {80, 180, 145, 160},  {81, 181, 118, 161},
    {82, 182, 146, 162},  {0, 183, 147, 163},   {59, 84, 94, 104},    {60, 85, 95, 105},
    {61, 86, 96, 106},    {62, 87, 97, 107},    {63, 88, 98, 108},    {64, 89, 99, 109},
    {65, 90, 100, 110},   {66, 91, 101, 111},   {67, 92, 102, 112},   {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140},
}};

constexpr std::array<std::string_view, SPECIAL_KEY_COUNT> special_key_names = {
    "Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDn", "Insert", "Delete",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

// Stores the key's codes at out (room for 2); gives how many were stored.
constexpr int encode_special_key(SpecialKey key, KeyModifier mod, unsigned char* out) {
    std::uint8_t code = special_key_codes[static_cast<int>(key)][static_cast<int>(mod)];
    if (code == 0) {
        out[0] = 127;
        return 1;
    }
    out[0] = KEY_PREFIX;
    out[1] = code;
    return 2;
}
