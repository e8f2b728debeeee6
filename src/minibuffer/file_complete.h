// File-name completion in the file prompts: directory scans, the filter that offers the names
// the reply could become, and the listing of candidates. Names with a rarely edited extension
// are chosen only when nothing else fits, and are marked "!" in listings.
#pragma once

#include <string>

// While set (by ask_directory_name), only directories are offered.
extern bool directories_only;

// A sorted array of allocated names ending with an empty entry; a directory's name ends in "/".
using NameFilter = int (*)(const char* lower_case_name);
using NameCompare = int (*)(const char* a, const char* b); // as strcmp

// Every entry of the directory, "." and ".." included, that the filter (none: all) accepts, in
// its own letter case, sorted with compare (none: unsorted). Gives the count, or -1 when the
// directory cannot be read; *names is then none.
int scan_directory(const char* directory, NameFilter filter, NameCompare compare, char*** names);
void free_name_list(char** names, int count);

// True for "./" and "../", and for names that end with one of bad-filename-extensions.
bool has_bad_extension(const char* name);

// The file prompt's handler for space, tab and "?": completes or lists; always 1.
int complete_file_name(int key);

// Replaces every $NAME (the longest run of letters, digits and "_" after the dollar sign) that
// the environment defines by its value; undefined names stay. Gives point's new offset, which
// keeps its place in the text around the replacements.
int expand_environment_names(std::string& text, int point);
