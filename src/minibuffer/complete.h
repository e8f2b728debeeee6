// Completion of a reply against a fixed table of names (commands, variables, keymaps, macros,
// buffers), shared by every name prompt. The mode bits say what a reply may be accepted as.
#pragma once

#include "base/types.h"

enum CompletionMode {
    COMPLETE_LOWER = 1,     // the reply is lower-cased before it is compared
    COMPLETE_EXISTING = 2,  // an exact name, or the one name the reply begins, is accepted
    COMPLETE_NUMBERED = 4,  // "?" numbers the names on an empty reply; a number chooses one
    COMPLETE_NEW = 8,       // Return on a reply that names nothing is accepted (index -1)
    COMPLETE_EMPTY_OK = 16, // Return on an empty reply is accepted (index -1)
};

// names ends with a null entry. default_text (none allowed) is what ^R inserts. Gives the index
// of the chosen name, or -1 for a new or empty reply the mode accepts (the reply is then in
// reply_text). Refused without a message while another prompt is active.
int complete_from_table(const char* const* names, const char* default_text, const char* prompt,
                        int mode);

// Prompts ": %f " (with the default's name when given); flags are the completion modes.
const char* ask_buffer_name(const Buffer* default_buffer, int flags);
