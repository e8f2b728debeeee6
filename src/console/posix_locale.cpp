// The terminal's character set, as its locale tells it. The real terminal layer and the virtual
// one share it, so both answer from the same environment.
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/terminal.h"

namespace {

int locale_utf8 = -1; // the answer, once asked: a name that does not say UTF-8 is loaded to ask

// The name the C library takes for the character type, by the standard order of the variables.
const char* ctype_locale_name() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && name[0] != '\0') return name;
    }
    return nullptr;
}

// Whether a locale's name gives UTF-8 as its codeset ("en_GB.UTF-8", "C.utf8", "de_DE.UTF-8@euro"),
// compared as the C library compares codesets: case and punctuation do not count.
bool names_utf8(const char* name) {
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr) return false;
    const char* want = "utf8";
    for (const char* p = dot + 1; *p != '\0' && *p != '@'; p++) {
        const char c = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) continue;
        if (*want != c) return false;
        want++;
    }
    return *want == '\0';
}

} // namespace

// A locale named UTF-8 is taken at its word: in UTF-8 the editor asks the C library nothing more
// (its own tables give widths and cases), and loading the locale's data would cost more than the
// rest of the start-up before the first screen. Any other name is loaded, for its codeset and
// its single-byte characters.
bool term_locale_utf8() {
    if (locale_utf8 >= 0) return locale_utf8 != 0;
    const char* name = ctype_locale_name();
    if (name != nullptr && names_utf8(name)) {
        locale_utf8 = 1;
        return true;
    }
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
