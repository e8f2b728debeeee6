// Reading a command name interactively: completion over every command name (mode 3), with the
// command chosen by the previous interactive reading as the default. The start-up file form is
// findcom's own (engine/invoke.cpp).
#pragma once

#include "base/types.h"

Command* findcom_interactive(const char* prompt);
