// The conversion of file names between the editor's bytes and the system's UTF-16.
#include "system/windows_names.h"

#include <windows.h>

#include <cerrno>

#include "base/code_page.h"
#include "system/files.h"

namespace {

bool names_utf8 = false;

bool is_single_byte(unsigned page) {
    CPINFO info;
    return GetCPInfo(page, &info) && info.MaxCharSize == 1;
}

unsigned single_byte_page() {
    static const unsigned page = [] {
        const unsigned console = GetConsoleOutputCP();
        return single_byte_code_page(console, console != 0 && is_single_byte(console), GetOEMCP(),
                                     is_single_byte(GetOEMCP()));
    }();
    return page;
}

} // namespace

void set_names_utf8(bool utf8) { names_utf8 = utf8; }

unsigned text_code_page() { return names_utf8 ? UTF8_CODE_PAGE : single_byte_page(); }

std::wstring wide_name(const char* name) {
    const unsigned page = text_code_page();
    // A byte sequence that is not UTF-8 must not become some other name.
    const DWORD flags = page == UTF8_CODE_PAGE ? MB_ERR_INVALID_CHARS : 0;
    const int n = MultiByteToWideChar(page, flags, name, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(page, flags, name, -1, wide.data(), n);
    wide.resize(static_cast<std::size_t>(n - 1));
    return wide;
}

bool narrow_name(const wchar_t* name, char* buffer, std::size_t size) {
    const unsigned page = text_code_page();
    BOOL lost = FALSE;
    // A name the single-byte page cannot spell would come back with "?" in it: no such name
    // opens, so it is refused rather than shown.
    BOOL* lost_flag = page == UTF8_CODE_PAGE ? nullptr : &lost;
    const DWORD flags = page == UTF8_CODE_PAGE ? 0 : WC_NO_BEST_FIT_CHARS;
    const int n = WideCharToMultiByte(page, flags, name, -1, buffer, static_cast<int>(size),
                                      nullptr, lost_flag);
    if (n <= 0) {
        errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EILSEQ;
        if (size > 0) buffer[0] = '\0';
        return false;
    }
    if (lost) {
        errno = EILSEQ;
        buffer[0] = '\0';
        return false;
    }
    return true;
}
