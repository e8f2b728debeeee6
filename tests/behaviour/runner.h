// The behaviour-test runner: runs tarn-headless on a key script in a fresh temporary directory
// and gives back what the editor ended with. Each run is a process of its own, so no test sees
// another's state. The script syntax and the result are described in tests/README.md.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct RunOptions {
    std::vector<std::string> args;                           // command-line arguments of tarn
    std::vector<std::pair<std::string, std::string>> files;  // path (under HOME) and contents
    std::vector<std::pair<std::string, std::string>> env;    // extra environment variables
    int rows = 24;
    int cols = 80;
    bool typeahead = false; // all keys pending at once: redisplay only when the script ends
    int timeout_seconds = 30;
    long file_size_limit = 0; // the editor's RLIMIT_FSIZE in bytes; 0 none
};

struct BufferState {
    std::string name;
    std::string file_name;
    bool current = false;
    bool modified = false;
    int kind = 0;
    std::vector<std::string> lines;
    int point_line = 0; // index into lines
    int point_char = 0;
    std::string text() const; // the lines joined with "\n"
};

struct TermCount {
    long total = 0;          // over the whole run
    long since_last_key = 0; // after the last key of the script was handed over
};

struct RunResult {
    int exit_status = -1;         // the exit status, or 128 + the signal that ended the editor
    bool exhausted = false;       // the script ran out (rather than the editor ending first)
    bool timed_out = false;
    std::string output;           // what the editor wrote to standard output and error
    int rows = 0, cols = 0;
    std::vector<std::string> screen;                   // the terminal's cells, row by row
    std::vector<std::vector<std::uint16_t>> attrs;    // attribute word of every cell
    int cursor_row = 0, cursor_col = 0;
    long keys_left = 0; // script events not consumed
    std::string message;                               // message_text
    std::vector<BufferState> buffers;                  // every buffer, in list order
    std::map<std::string, TermCount> counts;           // bytes, writes, moves, scrolls, ...
    std::map<std::string, std::string> files;          // every file under HOME after the run

    // The current buffer (an empty record when the editor ended before the script did).
    const BufferState& buffer() const;
    const BufferState* find_buffer(const std::string& name) const;
    std::vector<std::string> buffer_names() const;
    // Row r without its trailing blanks.
    std::string row(int r) const;
    // One letter per cell of row r: 't' text (7), 'm' mode line (112), 'h' highlighted text
    // (7 ^ 16), 'H' highlighted mode line (112 ^ 16), '?' any other word.
    std::string attr_row(int r) const;
    long bytes_since_last_key() const;
};

RunResult run_tarn(const std::string& keys, const RunOptions& options = {});
