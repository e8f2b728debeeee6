// Running another program and waiting for it. The editor runs programs one at a time and waits
// for each. The program inherits the editor's standard descriptors unless the run names others
// or asks for the null device; the editor's own are never moved.
#pragma once

#include <cstdint>

struct ProgramRun {
    const char* path;                   // the program (searched in PATH with search_path)
    char* const* argv;                  // its arguments, argv[0] first, ending in nullptr
    char* const* environment = nullptr; // none: the editor's own
    bool search_path = false;
    bool quiet = false; // standard input, output and error on the null device
    int input = -1;     // a descriptor for standard input (-1: the editor's own)
    int output = -1;    // a descriptor for standard output and error (-1: the editor's own)
};

// Starts the program with the signal dispositions and mask a shell would give it, and waits
// for it, running on_interrupted_call (system/files.h) before each wait. Gives its exit code
// (128 + the signal for one ended by a signal), or -1 with the error in *error when it could
// not be started or waited for.
int run_program(const ProgramRun& run, int* error);

// True when process pid is alive, belongs to this user, is a Tarn editor and holds the file
// at path open (the editor that wrote a recovery file still runs). A process id that another
// program got after the editor died does not count. Where the system cannot say more than
// whether the process is alive, that decides. It only looks; the recover program shares it.
bool editor_still_running(std::uint32_t pid, const char* path);

// This process's number.
long process_id();
// The environment the editor was started with (the process's own table, ending in nullptr),
// in the editor's text bytes: on Windows the system's UTF-16 table, converted at the first call
// in the code page of the text (entries the page cannot spell are left out).
char** process_environment();
// The value of the variable name in that table; null when it is not set.
const char* environment_value(const char* name);
