// Word abbreviations: one table per major mode and one global table, each a hash table of
// chains, newest first. An abbreviation is matched case-sensitively; the texts of an entry are
// owned copies, and an entry lives until the process ends (files only add or replace).
#pragma once

#include <array>
#include <cstdint>

#include "base/types.h"

struct Abbrev {
    std::uint32_t hash;
    char* abbreviation;
    char* phrase;
    Abbrev* next; // next entry of the same bucket
    Macro* macro; // run after each expansion, or none
};

constexpr int ABBREV_TABLE_COUNT = 5; // the four major modes, then the global table
constexpr int ABBREV_GLOBAL = 4;
constexpr int ABBREV_BUCKETS = 20;
constexpr int ABBREV_WORD_MAX = 99;   // longer words are never expanded
constexpr int ABBREV_TEXT_SIZE = 100; // what the define commands accept

using AbbrevTable = std::array<Abbrev*, ABBREV_BUCKETS>;
extern std::array<AbbrevTable, ABBREV_TABLE_COUNT> abbrev_tables;

std::uint32_t abbrev_hash(const char* abbreviation);
Abbrev* lookup_abbrev(int table, const char* word);
// Replaces the phrase of an existing entry (its macro stays), else adds one at its bucket's head.
void store_abbrev(int table, const char* abbreviation, const char* phrase);
// Replaces the word that ends at point by its phrase when it is an abbreviation of the current
// major mode or a global one, and runs the entry's macro.
void expand_abbrev();
// Writes every table in the file format; appends " %d written." to the message.
void write_abbrevs(const char* path);
// Adds the entries of a file written by write_abbrevs; a malformed line aborts there.
void read_abbrevs(const char* path);
