// The environment handed to every program the editor runs: a list of NAME=value strings the
// user changes with proc-env-export and proc-env-unset, without restarting the editor. Until
// its first use it is not taken; then it is the process's own table (not owned, no spare slot)
// until the first addition moves it into an array of the editor's own with five spare slots.
#pragma once

// entries is ended by a null entry; spare counts the free slots after it. While owned is false
// the array is the process's own environ, so replacing or removing an entry changes the
// editor's own environment as well.
struct SubprocessEnvironment {
    char** entries;
    bool owned;
    int spare;
};

extern SubprocessEnvironment subprocess_env;

// The entries, taking the process's table first when not yet taken.
char* const* subprocess_environment();
// Puts a NAME=value text into the list: replaces the entry of the same name, else adds one.
// A text without "=" or a failed allocation changes nothing.
void environment_export(const char* text);
// Removes every entry that begins with name immediately followed by "=".
void environment_unset(const char* name);
