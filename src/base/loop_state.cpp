// The command loop's shared state.
#include "base/loop_state.h"

// Defines the loop's shared globals; those without an initializer start at zero, false, null or
// empty text before any code runs.
int this_cmd = CMD_OTHER;
int last_cmd = CMD_OTHER;
int recursive_edit_depth;
int last_key;
bool input_pending_flag;
const char* pending_input_string;
int start_up_file_depth;
bool macro_defining;
bool macro_input_suspended;
bool macros_changed;
bool crash_in_progress;
char home_directory[PATH_SIZE];
int home_directory_length;
