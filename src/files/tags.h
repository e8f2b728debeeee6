// Tags: finding a name's definition through a sorted tags file (name, tab, file, tab, address
// as a /pattern/, ?pattern? or line number). A large file is bisected by seeking before it is
// scanned, so a lookup reads only a few blocks of it.
#pragma once

constexpr int TAG_SIZE = 128;         // the tag find-tag reads
constexpr int TAG_ADDRESS_SIZE = 200; // a definition's pattern or line number
constexpr int TAG_WORD_LIMIT = 50;    // find-tag-at-point refuses words this long

// Looks tag up in the tags file at tags_path and visits the file that defines it, point on the
// definition. A tags file that cannot be opened, an unknown tag and a missing definition only
// set a message; a tags line that does not fit the format aborts.
void find_tag(const char* tag, const char* tags_path);
