// Checks shared by the tests of the ways Tarn is built, installed and packaged: the editor
// they give must find its tutorial, its help file and its recovery program by itself.
#pragma once

#include <string>

#include "e2e/pty_terminal.h"

// Starts the editor as the options say (which must ask for the tutorial), expects the
// tutorial's text, then the documentation of find-file through ESC ?.
void expect_tutorial_and_help(const PtyOptions& options);
// The same for the tarn at this path, and "tarn -r" must start the recovery program.
void expect_installed_editor_works(const std::string& tarn);
