// Text the user pasted into the terminal: it goes into the current buffer as it stands, never
// through the keymaps, so nothing that typing sets off (auto-indent, auto-fill, abbreviations,
// the paren flash) touches it.
#pragma once

#include <string_view>

// Inserts the pasted text at point in the current buffer as one command; false when a
// read-only buffer refused it, as it refuses any change. In a reply the line breaks are dropped.
bool insert_pasted_text(std::string_view pasted);
