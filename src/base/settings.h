// The plain storage behind every variable. Any subsystem reads its settings here; the
// variable table that set, print and start-up files work on (variables.cpp) points at the
// same storage.
#pragma once

#include <cstdint>

#include "base/variable_list.h"

#define TARN_DECLARE_NUMBER(name, storage, type, flags, value) extern std::int32_t storage;
#define TARN_DECLARE_TEXT(name, storage, type, flags, size, value) extern char storage[size];
TARN_VARIABLES(TARN_DECLARE_NUMBER, TARN_DECLARE_TEXT)
#undef TARN_DECLARE_NUMBER
#undef TARN_DECLARE_TEXT

// Variable type bits and flags.
enum VariableType {
    VAR_TYPE_MASK = 0x0F,
    VAR_NUMBER_MINUS1 = 1,
    VAR_NUMBER_MINUS1_B = 2,
    VAR_NUMBER_ZERO = 3,
    VAR_NUMBER_ONE = 4,
    VAR_ON_OFF = 5,
    VAR_TEXT = 6,
    VAR_KEY = 7,
    VAR_FILE_NAME = 8,
    VAR_MODE_LINES = 0x20,
    VAR_REDRAW = 0x40,
    VAR_CONSOLE = 0x80,
    VAR_READ_ONLY = 0x400,
};
