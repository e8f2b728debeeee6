// Finding, loading and writing out what a crashed editor left in its temporary directory. Both
// files come from a directory others may write to: they are opened without following symbolic
// links, must be regular files owned by the user, and are parsed by the checked reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/recovery_format.h"

// One recovery file with its line-store image, or the reason it was refused.
struct Recovery {
    std::string path;       // the recovery file
    std::string store_path; // the line-store file it names
    recovery_format::Contents contents;
    std::int64_t store_size = 0; // read a block at a time when a buffer is written: it may be huge
    bool editor_running = false; // the editor that wrote it is still alive
    std::string refused;         // non-empty: not usable, and why
};

// Every recovery file ("tr" and six characters) of dir, the usable ones newest first; the
// refused ones (another user's, damaged, links) come last with their reason.
std::vector<Recovery> find_recoveries(const std::string& dir);
Recovery load_recovery(const std::string& path);
// The text of buffer i: its lines joined by line breaks, CR LF ones when crlf is set. The line
// store is opened again under the same rules and read a block at a time. A line the editor read
// where it lay in a visited file is taken from that file when it is still as the editor read
// it; otherwise the line is left empty and counted in missing, with the file's path.
struct MissingLines {
    std::size_t count = 0;
    std::size_t first = 0, last = 0; // line numbers from 1 of the first and the last one
    std::string from;
};
bool buffer_text(const Recovery& r, std::size_t i, bool crlf, std::string& text, std::string& error,
                 MissingLines& missing);
// Writes text to path; an existing file is replaced only with overwrite. Gives an error text or "".
std::string write_text(const std::string& path, const std::string& text, bool overwrite);
// name inside dir, joined with the separator dir already uses (a Windows directory given as
// "C:\\Temp" keeps its backslashes), and none added after one it ends with.
std::string path_in(const std::string& dir, const std::string& name);
// True when the file at path exists and its first line break is CR LF.
bool file_uses_crlf(const std::string& path);
