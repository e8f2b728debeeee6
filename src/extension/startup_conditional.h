// The conditional lines of start-up files (if, ifenv, ifvar, else, endif) and the program an
// if line runs. Nesting is kept as one bit per level, so a file may nest at most 31 levels;
// the keywords are always counted and checked, also inside lines that are being skipped.
#pragma once

#include <array>
#include <cstdint>

// Per file being read. finger is the bit of the innermost open level (1 outside every
// conditional); a line is skipped while any bit of skipping is set.
struct ConditionalState {
    std::uint32_t finger = 1;
    std::uint32_t skipping = 0;
    std::uint32_t inelse = 0;
};

constexpr int CONDITIONAL_GROUP_SIZE = 128; // the texts taken from a conditional line
constexpr int IF_MAX_WORDS = 11;

// The words of an if line's command, each NUL-terminated in text; argv ends with none.
struct IfWords {
    std::array<char, 2 * CONDITIONAL_GROUP_SIZE> text;
    std::array<char*, IF_MAX_WORDS + 1> argv;
    int count;
};

// Splits command into words: blanks separate them, '\' takes the next character literally
// (also inside double quotes), single quotes take everything up to their partner literally.
// Unpaired quotes, a '\' at the end and more than IF_MAX_WORDS words abort.
void split_if_words(const char* command, IfWords& words);

// Runs the program the first word names, searched on PATH and never through a shell, with the
// words as its arguments, and waits for it. Gives its exit status (a program ended by a signal
// counts as failed); a program that cannot be started aborts.
int run_if_program(IfWords& words);

// Handles a conditional keyword at text (the first non-blank of line): true when the line
// was one. file and line_number only name the line in the debug log.
bool run_conditional(ConditionalState& state, const char* line, const char* text, const char* file,
                     int line_number);
