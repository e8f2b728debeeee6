// The numeric argument's state.
#include "base/argument.h"

int arg_kind = ARG_NONE;
int arg_count = 1;

void reset_argument() {
    arg_kind = ARG_NONE;
    arg_count = 1;
}

void negate_argument() {
    // Only the value changes, not arg_kind: with no argument, 1 becomes -1.
    arg_count = -arg_count;
}
