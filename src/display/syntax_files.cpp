// Which language a buffer is coloured in.
#include "display/syntax.h"

const Syntax* choose_syntax(const Buffer* b, const char*) {
    if (b->major_mode == MAJOR_C) return &c_syntax;
    if (b->major_mode == MAJOR_LISP) return &lisp_syntax;
    return nullptr;
}

void forget_syntax_files() {}
