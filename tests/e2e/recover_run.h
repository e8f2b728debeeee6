// Running the recover program from a test, without a terminal, and reading what it wrote.
#pragma once

#include <string>

// The whole file at path ("" when it cannot be read).
std::string read_file(const std::string& path);
// Runs the recover program beside tarn with arguments; gives its exit status and fills output
// with both of its streams.
int run_recover(const std::string& arguments, std::string& output);
