// The character tables of a single-byte character set other than code page 437 (Latin-1,
// Latin-9, KOI8-R, ...), for a locale that names one: with the `utf-8` mode off its letters
// are letters for the word and case commands. ASCII keeps the tables as they are.
#pragma once

// codes[b - 128] is the code point of byte b in the character set, or -1 for a byte it leaves
// undefined. The tables' entries for bytes 128 to 255 then follow the Unicode properties and
// simple case mappings of those code points (a case whose letter the set lacks is left alone).
void use_single_byte_charset(const int* codes);
