// The variable table: every variable's name, storage, size and type, sorted by name, with
// the first-letter index that lookups start from.
#include "extension/variables.h"

#define TARN_DEFINE_NUMBER(name, storage, type, flags, value) std::int32_t storage = value;
#define TARN_DEFINE_TEXT(name, storage, type, flags, size, value) char storage[size] = value;
TARN_VARIABLES(TARN_DEFINE_NUMBER, TARN_DEFINE_TEXT)
#undef TARN_DEFINE_NUMBER
#undef TARN_DEFINE_TEXT

#define TARN_ROW_NUMBER(name, storage, type, flags, value) \
    Variable{{OBJ_VARIABLE, name}, &storage, 4, (type) | (flags)},
#define TARN_ROW_TEXT(name, storage, type, flags, size, value) \
    Variable{{OBJ_VARIABLE, name}, storage, size, (type) | (flags)},
Variable variable_table[] = {TARN_VARIABLES(TARN_ROW_NUMBER, TARN_ROW_TEXT)
                                 Variable{{OBJ_VARIABLE, nullptr}, nullptr, 0, 0}};
#undef TARN_ROW_NUMBER
#undef TARN_ROW_TEXT

const int variable_count = sizeof variable_table / sizeof variable_table[0] - 1;
