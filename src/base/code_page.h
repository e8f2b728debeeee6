// The code pages of the Windows build's text, as pure rules that every build tests. With the
// `utf-8` mode on the editor's text and file names are UTF-8; with it off they are the bytes
// of one single-byte code page, fixed for the whole run, which the console is pinned to and
// every file name goes through, so that a byte is always one character in one column.
#pragma once

constexpr unsigned UTF8_CODE_PAGE = 65001;
// The PC's own page, whose glyphs the character tables describe.
constexpr unsigned FALLBACK_CODE_PAGE = 437;

// The page of the byte model: the console's page at start when it is a single-byte one (a
// user's "chcp 850" holds), else the system's OEM page when that is one, else 437. A page
// given by this rule gives itself again, so asking once more after pinning changes nothing.
constexpr unsigned single_byte_code_page(unsigned console_page, bool console_single_byte,
                                         unsigned oem_page, bool oem_single_byte) {
    if (console_single_byte) return console_page;
    return oem_single_byte ? oem_page : FALLBACK_CODE_PAGE;
}

// The `utf-8` mode's default: on in a console that shows UTF-8 (after "chcp 65001") and in
// Windows Terminal, which always does.
constexpr bool utf8_by_default(unsigned console_page, bool in_windows_terminal) {
    return console_page == UTF8_CODE_PAGE || in_windows_terminal;
}
