// The mark commands: exchanging point and mark, popping the ring, setting the mark.
#include "base/argument.h"
#include "base/handlers.h"
#include "text/buffer.h"
#include "text/mark.h"

void cmd_exchange_point_and_mark() {
    exchange_point_and_mark();
}

void cmd_pop_mark() {
    Buffer* b = current_buffer;
    if (!b->mark_ring[b->mark_index]) return;
    exchange_point_and_mark();
    do {
        b->mark_index = (b->mark_index + MARK_RING_SIZE - 1) % MARK_RING_SIZE;
    } while (!b->mark_ring[b->mark_index]);
}

void cmd_set_mark() {
    if (arg_kind != ARG_NONE)
        cmd_pop_mark();
    else
        push_point();
}
