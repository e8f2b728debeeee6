// The working directory, its stack, and the canonical and display forms of path names. Every
// file name the editor keeps is canonical: absolute, without "." or ".." components and without
// doubled slashes, so that two names of one file compare equal.
#pragma once

#include <string>
#include <vector>

// The directory stack, the current directory first; one entry after start-up.
extern std::vector<std::string> dir_stack;

// The top of dir_stack (empty before cwd_refresh has run).
const char* current_directory();

void slashes(char* s);
// 0 when the process's directory changed to path, else -1.
int change_dir(const char* path);
// Makes the process's working directory the top of dir_stack.
void cwd_refresh();
// result holds PATH_SIZE bytes; an empty name gives an empty result.
void canonical_path(const char* name, char* result);
// path relative to the current directory, or under "~" with with_home; a static area each call
// overwrites. A null path gives null.
const char* display_name(const char* path, bool with_home);
// pushd's work: swap the two top entries for an empty name, else change into name and push it.
void push_dir(const char* name);
