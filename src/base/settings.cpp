// The storage of every setting, with its default value; the variable table points here.
#include "base/settings.h"

#define TARN_DEFINE_NUMBER(name, storage, type, flags, value) std::int32_t storage = value;
#define TARN_DEFINE_TEXT(name, storage, type, flags, size, value) char storage[size] = value;
TARN_VARIABLES(TARN_DEFINE_NUMBER, TARN_DEFINE_TEXT)
#undef TARN_DEFINE_NUMBER
#undef TARN_DEFINE_TEXT
