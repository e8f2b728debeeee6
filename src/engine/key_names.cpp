// The names help shows for the extended codes that follow 255. Codes without a name (and any
// above 183) are shown by their two key codes instead, so the table keeps its gaps.
#include <array>

#include "engine/keymap.h"

namespace {

// Turns a sparse list of code and name pairs into a table indexed by code, so that finding a name
// is one bounds check and one array read. The list is written for reading, and build_names spreads
// it over the array while the program is being compiled. Only extended_key_name reads the result,
// and a code missing from the list comes out as a null pointer, which callers have to expect.
struct KeyName {
    int code;
    const char* name;
};

// clang-format off
constexpr KeyName named_codes[] = {
    {1, "Alt Esc"}, {3, "Ctl-@"}, {7, "Ctl-^"}, {12, "Ctl-_"}, {13, "Enter"},
    {14, "Alt-Bksp"}, {15, "Left"}, {16, "Alt-Q"}, {17, "Alt-W"}, {18, "Alt-E"},
    {19, "Alt-R"}, {20, "Alt-T"}, {21, "Alt-Y"}, {22, "Alt-U"}, {23, "Alt-I"},
    {24, "Alt-O"}, {25, "Alt-P"}, {26, "Alt-["}, {27, "Alt-]"}, {28, "Alt-Enter"},
    {30, "Alt-A"}, {31, "Alt-S"}, {32, "Alt-D"}, {33, "Alt-F"}, {34, "Alt-G"},
    {35, "Alt-H"}, {36, "Alt-J"}, {37, "Alt-K"}, {38, "Alt-L"}, {39, "Alt-;"},
    {40, "Alt-'"}, {41, "Alt-~"}, {43, "Alt-\\"}, {44, "Alt-Z"}, {45, "Alt-X"},
    {46, "Alt-C"}, {47, "Alt-V"}, {48, "Alt-B"}, {49, "Alt-N"}, {50, "Alt-M"},
    {51, "Alt-,"}, {52, "Alt-."}, {53, "Alt-/"}, {55, "Alt KP-"},
    {59, "F1"}, {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"},
    {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"},
    {71, "Home"}, {72, "Up"}, {73, "PgUp"}, {74, "Alt KP-"}, {75, "Left"},
    {76, "Shift KP5"}, {77, "Right"}, {78, "Alt KP+"}, {79, "End"}, {80, "Down"},
    {81, "PgDn"}, {82, "Ins"}, {83, "Del"},
    {84, "Shift F1"}, {85, "Shift F2"}, {86, "Shift F3"}, {87, "Shift F4"}, {88, "Shift F5"},
    {89, "Shift F6"}, {90, "Shift F7"}, {91, "Shift F8"}, {92, "Shift F9"}, {93, "Shift F10"},
    {94, "Ctl F1"}, {95, "Ctl F2"}, {96, "Ctl F3"}, {97, "Ctl F4"}, {98, "Ctl F5"},
    {99, "Ctl F6"}, {100, "Ctl F7"}, {101, "Ctl F8"}, {102, "Ctl F9"}, {103, "Ctl F10"},
    {104, "Alt F1"}, {105, "Alt F2"}, {106, "Alt F3"}, {107, "Alt F4"}, {108, "Alt F5"},
    {109, "Alt F6"}, {110, "Alt F7"}, {111, "Alt F8"}, {112, "Alt F9"}, {113, "Alt F10"},
    {114, "Ctl PrtSc"}, {115, "Ctl Left"}, {116, "Ctl Right"}, {117, "Ctl End"},
    {118, "Ctl PgDn"}, {119, "Ctl Home"},
    {120, "Alt 1"}, {121, "Alt 2"}, {122, "Alt 3"}, {123, "Alt 4"}, {124, "Alt 5"},
    {125, "Alt 6"}, {126, "Alt 7"}, {127, "Alt 8"}, {128, "Alt 9"}, {129, "Alt 0"},
    {130, "Alt Minus"}, {131, "Alt Equals"}, {132, "Ctl PgUp"}, {133, "F11"}, {134, "F12"},
    {135, "Shift F11"}, {136, "Shift F12"}, {137, "Ctl F11"}, {138, "Ctl F12"},
    {139, "Alt F11"}, {140, "Alt F12"}, {141, "Ctl Up"}, {142, "Ctl KP-"}, {143, "Ctl KP5"},
    {144, "Ctl KP+"}, {145, "Ctl Down"}, {146, "Ctl Ins"}, {147, "Ctl Del"}, {148, "Ctl Tab"},
    {149, "Ctl KP/"}, {150, "Ctl KP*"}, {151, "Alt Home"}, {152, "Alt Up"}, {153, "Alt PgUp"},
    {155, "Alt Left"}, {157, "Alt Right"}, {159, "Alt End"}, {160, "Alt Down"},
    {161, "Alt PgDn"}, {162, "Alt Ins"}, {163, "Alt Del"}, {164, "Alt KP/"}, {165, "Alt Tab"},
    {166, "Alt KP Enter"}, {171, "Shift Home"}, {172, "Shift Up"}, {173, "Shift PgUp"},
    {174, "Shift Alt KP-"}, {175, "Shift Left"}, {176, "Shift KP5"}, {177, "Shift Right"},
    {178, "Shift Alt KP+"}, {179, "Shift End"}, {180, "Shift Down"}, {181, "Shift PgDn"},
    {182, "Shift Ins"}, {183, "Shift Del"},
};
// clang-format on

// Indexed by the code itself, 0 to 183; entry 0 stays empty.
constexpr std::array<const char*, EXTENDED_NAME_COUNT + 1> build_names() {
    // The empty braces set every slot to null, which is what makes the gaps, such as 2 or 154,
    // read as having no name.
    std::array<const char*, EXTENDED_NAME_COUNT + 1> names{};
    // Order in the list doesn't matter, but if a code is listed twice the later entry silently
    // wins. A code outside 0 to 183 doesn't compile, because the write past the array can't be
    // evaluated as a constant.
    for (const KeyName& k : named_codes)
        names[k.code] = k.name;
    return names;
}

// Being constexpr, the table is ready before any start-up code runs and is never written
// afterwards.
constexpr std::array<const char*, EXTENDED_NAME_COUNT + 1> extended_names = build_names();

} // namespace

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* extended_key_name(int code) {
    // Both ends are checked before indexing: 0, negative codes and 184 upward give null, while 59
    // reaches slot 59 and gives "F1".
    if (code < 1 || code > EXTENDED_NAME_COUNT) return nullptr;
    return extended_names[code];
}
