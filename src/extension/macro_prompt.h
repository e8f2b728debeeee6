// Asking for a macro by name, for the commands that bind, run, store or attach one.
#pragma once

#include "engine/macro.h"

// Offers every macro for completion; none when the reply names no macro (completion mode 14,
// the new name is then in reply_text). More than MAX_CHOOSABLE_MACROS abort.
Macro* choose_macro(const char* prompt, int completion_mode);
