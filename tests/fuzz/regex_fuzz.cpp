// Fuzz target of the pattern compiler and matcher. An input is one flag byte (bit 0: regular
// expression mode, bit 1: case-ignore-search, bit 2: the utf-8 mode), a pattern up to the
// first newline, and the rest as one line of text. Compile errors are ordinary outcomes; the run fails only on a crash,
// a sanitizer report, or a search that the abort poll cannot stop.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/settings.h"
#include "base/unwind.h"
#include "display/message.h"
#include "search/regex.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line_store.h"

namespace {

// Stands in for the user typing the abort-char once a search has run for a while, so that a
// backtracking explosion ends as it would in the editor.
int polls_left;
bool out_of_patience() { return --polls_left <= 0; }

void match_everywhere(CompiledPattern& p, const std::string& text) {
    int length = static_cast<int>(text.size());
    for (int c = 0; c <= length; ++c) {
        clear_group_registers();
        for (int a = 0; p.alternatives[a] != nullptr; ++a)
            if (match_alternative(p.alternatives[a], text.c_str(), text.c_str() + c, nullptr)) {
                static char group[LINEBUF_SIZE];
                for (int n = 0; n < p.group_count; ++n)
                    if (group_start[n] != nullptr) group_text(n, group, sizeof group);
                return;
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t cut = rest.find('\n');
    std::string pattern = rest.substr(0, cut);
    std::string text = cut == std::string::npos ? "" : rest.substr(cut + 1);
    // Patterns and lines hold no NUL; the editor never passes one.
    pattern = pattern.substr(0, pattern.find('\0'));
    text = text.substr(0, text.find('\0'));
    if (text.size() > LINE_MAX) text.resize(LINE_MAX);
    // Word characters follow the current buffer's major mode: the matcher needs one.
    static bool editor_ready = false;
    if (!editor_ready) {
        std::setlocale(LC_CTYPE, "C.UTF-8"); // widths and cases of the utf-8 mode
        line_store_init();
        set_current_buffer(buffer_new());
        editor_ready = true;
    }
    case_ignore_search = (data[0] & 2) != 0;
    utf_8 = (data[0] & 4) != 0;
    polls_left = 4;
    match_abort_poll = out_of_patience;
    static CompiledPattern p;
    try {
        compile_pattern(pattern.c_str(), data[0] & 1, p);
        match_everywhere(p, text);
        string_matches(pattern.c_str(), text.c_str(), 0);
    } catch (const Unwind& u) {
        show_unwind(u);
    }
    match_abort_poll = nullptr;
    return 0;
}
