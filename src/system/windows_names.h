// File names at the Windows system. The editor keeps a name as its own bytes: UTF-8 in the
// `utf-8` mode, else bytes of the single-byte code page of the run (base/code_page.h). Every
// call that takes or gives a name uses the system's wide form, with the name converted here,
// so that a name a directory listing gives is a name that opens, whatever the C runtime's or
// the console's code page.
#pragma once

#include <cstddef>
#include <string>

// The code page of the editor's names and text now: UTF-8, or the single-byte page of the
// run, taken from the console's page at the first call.
unsigned text_code_page();

// name in UTF-16; a name that is not valid in the code page gives an empty text, which no call
// takes for a file.
std::wstring wide_name(const char* name);
// name in the editor's bytes into buffer (size bytes with the NUL); false (errno
// ENAMETOOLONG) when it does not fit, or EILSEQ when the code page has no bytes for it.
bool narrow_name(const wchar_t* name, char* buffer, std::size_t size);
