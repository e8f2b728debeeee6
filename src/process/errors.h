// The error list: one entry per message found in an error buffer (compiler output, or the
// spelling checker's word list), each naming a line of a file buffer. Entries hold Line
// records of two buffers and never text; an entry is valid only while both of its lines are
// still lines of their buffers, and entries whose lines were released lose their references
// through purge_error_list before those records are reused.
#pragma once

#include <cstddef>

#include "base/types.h"

struct ErrorEntry {
    Buffer* file_buffer; // holds the erroneous text; none once that buffer was killed
    Line* message_line;  // the message, a line of error_buffer; none once released
    Line* target_line;   // the line the message refers to, a line of file_buffer; likewise
    int column;          // 0 for compiler errors; just after the word for spelling
    ErrorEntry* previous;
    ErrorEntry* next;
};

extern ErrorEntry* error_list;    // first entry, in the order found
extern ErrorEntry* current_error; // none only while the list is empty
extern Buffer* error_buffer;      // the buffer the message lines belong to

constexpr int GROUP_TEXT_SIZE = 256;

void error_list_clear();
// Appends an entry; the first one in an empty list becomes current.
void error_list_append(Buffer* file, Line* message, Line* target, int column);
bool error_entry_valid(const ErrorEntry* e);
// Drops the line references of every entry whose message or target line was released
// (address 0); the entry stays in the list, invalid.
void purge_error_list();
// Forgets what the list holds of a buffer about to be killed, before its record is reused:
// the error buffer takes the whole list with it; a file buffer's entries stay, invalid.
void error_list_forget_buffer(Buffer* b);

// Shows the current error: the message at the top of the error window, point at its target.
void show_current_error();
// Gives the current window the height error-window-size asks for.
void size_error_window();

// After a search from before found a match ending at found: when the match was empty, point
// steps over one character so that the next search cannot find it again. False at the end of
// the buffer.
bool step_over_empty_match(Position found, Position before);

// Copies groups 1 and 2 of the last match into name and number (GROUP_TEXT_SIZE bytes each),
// swapped when only group 1 begins with a digit, so either group may hold the line number.
void error_location(char* name, char* number);
// Builds the list from the current buffer's messages, found with error-format-string.
void parse_errors();
// Builds the list from the words of the buffer list_name (one a line) found in the current
// buffer; "Buffer %s is gone!" when there is no such buffer.
void parse_spelling_errors(const char* list_name);
