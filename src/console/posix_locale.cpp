// The terminal's character set, as its locale tells it. The real terminal layer and the virtual
// one share it, so both answer from the same environment.
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/terminal.h"

namespace {
int locale_utf8 = -1; // the answer, once asked: the locale is changed by asking
}

bool term_locale_utf8() {
    if (locale_utf8 >= 0) return locale_utf8 != 0;
    const char* chosen = std::setlocale(LC_CTYPE, "");
    locale_utf8 = chosen != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    return locale_utf8 != 0;
}

bool term_locale_charset(int* codes) {
    if (term_locale_utf8() || MB_CUR_MAX != 1) return false;
    const char* set = nl_langinfo(CODESET);
    if (set == nullptr || std::strcmp(set, "ANSI_X3.4-1968") == 0 || std::strcmp(set, "ASCII") == 0) return false;
    for (int b = 128; b < 256; b++) {
        const wint_t wide = std::btowc(b);
        codes[b - 128] = wide == WEOF ? -1 : static_cast<int>(wide);
    }
    return true;
}
