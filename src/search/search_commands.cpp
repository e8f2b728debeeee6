// The commands that ask for a string and move point to its next match in either direction.
// A failed search aborts without moving point; the plain forms keep the string as the default
// that the next search (and incremental search) offers.
#include <string>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/ask.h"
#include "search/search.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

void search_command(int direction, bool keep_default) {
    const char* offered = default_search_string[0] != 0 ? default_search_string : nullptr;
    std::string text = ask_string(offered, ": %f ");
    if (!keep_default) truncstrsub(default_search_string, text.c_str(), SEARCH_STRING_SIZE);
    Position* found;
    {
        WrapAllowed wrap;
        found = search_pattern(text.c_str(), direction, match_regular_expressions);
    }
    if (found == nullptr) {
        if (wrap_search) abort_command("No \"%s\" in buffer.", text.c_str());
        abort_command("No \"%s\" found to %s.", text.c_str(), direction > 0 ? "bottom" : "top");
    }
    Position target = *found;
    push_point_if_far(target.line);
    move_to(target);
    show_found_match(target.line);
}

} // namespace

void cmd_search_forward() { search_command(1, false); }
void cmd_search_reverse() { search_command(-1, false); }
void cmd_search_forward_nd() { search_command(1, true); }
void cmd_search_reverse_nd() { search_command(-1, true); }
