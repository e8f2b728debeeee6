// The variable table: every variable's name, storage, size and type, sorted by name, with
// the first-letter index that lookups start from, and the two ways a value is read out (its
// printed form, and a lookup by name). Table, names and index come from the one variable
// list, and the index is computed when the program is built, so they cannot disagree.
#include "extension/variables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/unwind.h"

#define TARN_ROW_NUMBER(name, storage, type, flags, value)                                         \
    Variable{{OBJ_VARIABLE, name}, &storage, 4, (type) | (flags)},
#define TARN_ROW_TEXT(name, storage, type, flags, size, value)                                     \
    Variable{{OBJ_VARIABLE, name}, storage, size, (type) | (flags)},
Variable variable_table[] = {TARN_VARIABLES(TARN_ROW_NUMBER, TARN_ROW_TEXT)
                                 Variable{{OBJ_VARIABLE, nullptr}, nullptr, 0, 0}};
#undef TARN_ROW_NUMBER
#undef TARN_ROW_TEXT

const int variable_count = sizeof variable_table / sizeof variable_table[0] - 1;

#define TARN_NUMBER_NAME(name, storage, type, flags, value) name,
#define TARN_TEXT_NAME(name, storage, type, flags, size, value) name,
constexpr const char* variable_names[VARIABLE_COUNT + 1] = {
    TARN_VARIABLES(TARN_NUMBER_NAME, TARN_TEXT_NAME) nullptr};
#undef TARN_NUMBER_NAME
#undef TARN_TEXT_NAME

static_assert(variable_names[VARIABLE_COUNT - 1] && !variable_names[VARIABLE_COUNT],
              "VARIABLE_COUNT must count the list");

namespace {

static_assert(names_ascending(variable_names, VARIABLE_COUNT),
              "the variable list must be in ascending byte order");

[[noreturn]] void unknown(const char* name) {
    abort_command("[variable \"%s\" unknown]", name);
}

} // namespace

constexpr std::array<int, 27> variable_letter_index =
    first_letter_index(variable_names, VARIABLE_COUNT);

void format_variable(const Variable* v, char* buf, std::size_t size) {
    const int type = v->type & VAR_TYPE_MASK;
    if (type == VAR_TEXT || type == VAR_FILE_NAME) {
        format_message(buf, size, "%s", static_cast<const char*>(v->value));
        return;
    }
    const int value = *static_cast<const std::int32_t*>(v->value);
    if (type == VAR_ON_OFF)
        format_message(buf, size, "%s", value ? "on" : "off");
    else
        format_message(buf, size, type == VAR_KEY ? "%p" : "%d", value);
}

Variable* lookup_variable(const char* name, char* buf, std::size_t size) {
    const unsigned first = static_cast<unsigned char>(name[0]);
    if (first < 'a' || first > '{') unknown(name);
    const int start = variable_letter_index[first - 'a'];
    if (start < 0) unknown(name);
    const std::size_t length = std::strlen(name);
    Variable* found = nullptr;
    for (Variable* v = &variable_table[start]; v->name && v->name[0] == name[0]; v++) {
        if (std::strncmp(v->name, name, length) != 0) continue;
        if (v->name[length] == '\0') {
            found = v;
            break;
        }
        if (found) abort_command("[\"%s\" ambiguous]", name);
        found = v;
    }
    if (!found) unknown(name);
    if (size) buf[0] = '\0';
    format_variable(found, buf, size);
    return found;
}
