// The kill ring and the kill primitive. Slot kill_index holds the current entry; entries
// before it (going down, modulo the ring size) are older. A chain in the ring belongs to no
// buffer and is released only when a newer kill displaces it.
#include "editing/kill_ring.h"

#include "base/loop_state.h"
#include "base/unwind.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

std::array<Line*, KILL_RING_SIZE> kill_ring{};
int kill_index = 0;

void kill_ring_add(Line* chain) {
    if (kill_ring[kill_index] != nullptr) {
        kill_index = (kill_index + 1) % KILL_RING_SIZE;
        if (kill_ring[KILL_RING_SIZE - 1] == nullptr) {
            for (int i = KILL_RING_SIZE - 2; i >= kill_index; --i) kill_ring[i + 1] = kill_ring[i];
            kill_ring[kill_index] = nullptr;
        } else {
            lines_release(kill_ring[kill_index]);
        }
    }
    kill_ring[kill_index] = chain;
}

Line* new_kill_entry() {
    Line* line = line_alloc();
    line_set_prev(line, nullptr);
    line_set_next(line, nullptr);
    line->addr = line_store("");
    kill_ring_add(line);
    return line;
}

static Position chain_end(Line* chain) {
    Line* last = last_of_chain(chain);
    return Position{last, line_length(last)};
}

// Joins the killed chain into the current entry: before it when the kill went backwards.
// A join that would make a line of the entry too long keeps the chain as an entry of its own,
// so the killed text is never lost.
static void merge_kill(Line* chain, bool backwards) {
    Line* entry = kill_ring[kill_index];
    if (entry == nullptr) {
        kill_ring_add(chain);
        return;
    }
    Position at = backwards ? Position{entry, 0} : chain_end(entry);
    Position from{chain, 0};
    Position to = chain_end(chain);
    if (!lines_copy_fits(from, to, at)) {
        kill_ring_add(chain);
        return;
    }
    insert_lines_copy(from, to, at, nullptr);
    lines_release(chain);
}

void kill_to(Position p, bool point_moved) {
    Position early = point_position();
    Position late = p;
    bool swapped = order_positions(early, late) != 0;
    bool backwards = point_moved != swapped;
    move_to(early);
    Line* chain = delete_region(early, late);
    if (last_cmd != CMD_KILL)
        kill_ring_add(chain);
    else
        merge_kill(chain, backwards);
    this_cmd = CMD_KILL;
}

Position yank_current_entry() {
    Line* entry = kill_ring[kill_index];
    if (entry == nullptr) abort_command("[Nothing to yank!]");
    linebuf_flush();
    return insert_lines_copy(Position{entry, 0}, chain_end(entry), point_position(),
                             current_buffer);
}
