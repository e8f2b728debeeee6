// Numeric arguments: ^U multiplies by four, digits accumulate, a minus sign negates. The
// argument never leaves the range of a 32-bit int: a step that would take it past aborts with
// "arg count overflow".
#include "engine/argument.h"

#include <cstdint>

#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/keys.h"
#include "engine/loop.h"

namespace {

// Folds one step into the argument. The magnitude is worked on with the sign set aside, as
// the steps are defined; it is kept in 64 bits so that any value past the largest int is
// refused, not only the ones whose 32-bit wrap happens to come out smaller.
void fold_step(int kind, int value) {
    std::int64_t count = arg_count;
    bool restore_sign = count < 0;
    if (restore_sign) count = -count;
    if (arg_kind != kind) {
        arg_kind = kind;
        count = value;
    } else if (kind == ARG_MINUS) {
        restore_sign = !restore_sign; // a second minus cancels the first
    } else {
        count = kind == ARG_MULTIPLIER ? count * value : count * 10 + value;
        if (count > INT32_MAX) abort_command("arg count overflow");
    }
    arg_count = static_cast<int>(restore_sign ? -count : count);
}

} // namespace

void argument_step(int kind, int value) {
    for (;;) {
        fold_step(kind, value);
        int key = read_key_echoing();
        if (key >= '0' && key <= '9') {
            kind = ARG_DIGITS;
            value = key - '0';
        } else if (key == '-' && arg_kind == ARG_MULTIPLIER) {
            kind = ARG_MINUS;
            value = -1;
        } else {
            push_back_key(key);
            this_cmd = CMD_ARGUMENT;
            return;
        }
    }
}

void cmd_gather_numeric_argument() {
    argument_step(ARG_MULTIPLIER, 4);
}

void cmd_digit() {
    if (last_key >= '0' && last_key <= '9')
        argument_step(ARG_DIGITS, last_key - '0');
    else if (last_key == '-')
        argument_step(ARG_MINUS, -1);
    else
        abort_command();
}

void cmd_digit_minus() {
    argument_step(ARG_MINUS, -1);
}

#define TARN_DIGIT_COMMAND(n)                                                                      \
    void cmd_digit_##n() {                                                                         \
        argument_step(ARG_DIGITS, n);                                                              \
    }
TARN_DIGIT_COMMAND(0)
TARN_DIGIT_COMMAND(1)
TARN_DIGIT_COMMAND(2)
TARN_DIGIT_COMMAND(3)
TARN_DIGIT_COMMAND(4)
TARN_DIGIT_COMMAND(5)
TARN_DIGIT_COMMAND(6)
TARN_DIGIT_COMMAND(7)
TARN_DIGIT_COMMAND(8)
TARN_DIGIT_COMMAND(9)
#undef TARN_DIGIT_COMMAND
