// The terminal's character set, as its locale tells it. The real terminal layer and the virtual
// one share it, so both answer from the same environment.
#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "console/terminal.h"

namespace {
int locale_utf8 = -1; // the answer, once asked: the locale is changed by asking
}

bool term_locale_utf8() {
    if (locale_utf8 >= 0) return locale_utf8 != 0;
    const char* chosen = std::setlocale(LC_CTYPE, "");
    bool utf8 = chosen != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // Widths and cases of UTF-8 text come from the character type, so a start-up file that
    // turns the mode on in another locale still gets them.
    if (!utf8 && std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C");
    locale_utf8 = utf8;
    return utf8;
}
