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
