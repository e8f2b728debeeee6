// The fast path of a forward buffer search: a run of characters that every match must contain
// is looked for with memchr and memmem over the stored text of many lines at once, and the
// matcher runs only on a line that holds it. Lines whose texts follow one another within a
// block are scanned as one stretch; since stored texts never overlap and each ends at its NUL,
// a stretch with no occurrence clears every line in it, and the line an occurrence falls in is
// the one whose text starts at or before it with no NUL in between.
#include <cstring>
#include <string_view>

#include "base/unwind.h"
#include "search/search.h"
#include "text/buffer.h"
#include "base/chars.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

// The size in code of the operation at pc; 0 for one the scan does not step over.
int operation_size(const std::uint8_t* pc) {
    switch (*pc) {
    case OP_BOL:
    case OP_EOL:
    case OP_BOW:
    case OP_EOW:
    case OP_ANY:
    case OP_ANY | STAR:
        return 1;
    case OP_OPEN:
    case OP_CLOSE:
    case OP_EXACT | STAR:
    case OP_FOLDED | STAR:
    case OP_BACKREF:
    case OP_BACKREF | STAR:
        return 2;
    case OP_EXACT:
    case OP_FOLDED:
        return 2 + pc[1];
    case OP_SET:
    case OP_SET | STAR:
    case OP_NOTSET:
    case OP_NOTSET | STAR:
        return 1 + SET_BYTES;
    default:
        return 0; // ALTS and DONE: what follows is no longer one sequence
    }
}

// How many characters have the same upper_case_map image as c, c included.
int fold_set_size(unsigned char c, unsigned char& other) {
    int n = 0;
    for (int d = 1; d < NCHARS; ++d) {
        if (upper_case_map[d] != upper_case_map[c]) continue;
        ++n;
        if (d != c) other = static_cast<unsigned char>(d);
    }
    return n;
}

// A folded run is searched for by its character with the fewest case forms, when that has at
// most two; runs of letters in a table that folds three characters together are not.
bool choose_key(LiteralScan& scan) {
    if (!scan.folded) return true;
    int best = NCHARS;
    for (int k = 0; k < scan.length; ++k) {
        unsigned char other = 0;
        const int n = fold_set_size(scan.chars[k], other);
        if (n < best) {
            best = n;
            scan.key_at = k;
            scan.key = scan.chars[k];
            scan.key_other = n == 2 ? other : -1;
        }
    }
    return best <= 2;
}

bool folded_equal(const char* text, const LiteralScan& scan) {
    for (int k = 0; k < scan.length; ++k)
        if (upper_case_map[static_cast<unsigned char>(text[k])] != upper_case_map[scan.chars[k]])
            return false;
    return true;
}

const char* find_key(const char* from, const char* end, const LiteralScan& scan) {
    const std::size_t n = end - from;
    const char* a = static_cast<const char*>(std::memchr(from, scan.key, n));
    if (scan.key_other < 0) return a;
    const char* b = static_cast<const char*>(std::memchr(from, scan.key_other, a ? a - from : n));
    return b ? b : a;
}

// The first occurrence of the run that starts in [from, end - length], or none.
const char* find_run(const char* from, const char* end, const LiteralScan& scan) {
    if (end - from < scan.length) return nullptr;
    if (!scan.folded) {
#ifdef _WIN32
        // The C library of Windows has no memmem.
        const std::string_view text(from, static_cast<std::size_t>(end - from));
        const std::string_view run(reinterpret_cast<const char*>(scan.chars),
                                   static_cast<std::size_t>(scan.length));
        const std::size_t at = text.find(run);
        return at == std::string_view::npos ? nullptr : from + at;
#else
        return static_cast<const char*>(memmem(from, end - from, scan.chars, scan.length));
#endif
    }
    for (const char* at = from + scan.key_at; at < end;) {
        const char* key = find_key(at, end, scan);
        if (!key) return nullptr;
        const char* start = key - scan.key_at;
        if (start + scan.length <= end && folded_equal(start, scan)) return start;
        at = key + 1;
    }
    return nullptr;
}

DiskAddress address_of(const Line* line) {
    return line->addr & ADDR_MASK;
}

// The last line of the stretch that begins at first: its followers while their texts lie
// further on in the same block, short of stop and of the point line, whose text is linebuf.
Line* stretch_end(Line* first, const Line* stop) {
    const DiskAddress block = address_of(first) / JBUFSIZ;
    Line* last = first;
    for (Line* n = line_next(first); n && n != stop && n != current_buffer->point_line;
         n = line_next(n)) {
        const DiskAddress a = address_of(n);
        if (a <= address_of(last) || a / JBUFSIZ != block) break;
        last = n;
    }
    return last;
}

// Polling the terminal for every stretch would cost more than the scan.
constexpr long POLL_BYTES = 1L << 20;

// Counts bytes scanned, and now and then asks whether the user wants the search stopped.
void note_scanned(LiteralScan& scan, long bytes) {
    scan.scanned += bytes;
    if (scan.scanned >= POLL_BYTES) {
        scan.scanned = 0;
        if (match_abort_poll != nullptr && match_abort_poll()) abort_command("[Aborted]");
    }
}

} // namespace

bool literal_scan_prepare(const CompiledPattern& p, LiteralScan& scan) {
    scan.length = 0;
    if (p.alternatives[0] == nullptr || p.alternatives[1] != nullptr) return false;
    for (const std::uint8_t* pc = p.alternatives[0]; int size = operation_size(pc); pc += size) {
        if ((*pc == OP_EXACT || *pc == OP_FOLDED) && pc[1] > scan.length) {
            scan.chars = pc + 2;
            scan.length = pc[1];
            scan.folded = *pc == OP_FOLDED;
        }
    }
    scan.key_at = 0;
    scan.key_other = -1;
    scan.scanned = 0;
    return scan.length > 0 && choose_key(scan);
}

Line* literal_scan_next(LiteralScan& scan, Line* line, const Line* stop) {
    while (line && line != stop) {
        if (line == current_buffer->point_line) return line;
        if (is_long_text(line->addr)) { // a stretch of its own, never in a cache block
            int n;
            const char* text = stored_text(line->addr, &n);
            note_scanned(scan, n);
            if (find_run(text, text + n, scan)) return line;
            line = line_next(line);
            continue;
        }
        Line* last = stretch_end(line, stop);
        const char* base = block_lookup(address_of(line), false);
        const char* last_text = base + (address_of(last) - address_of(line));
        const char* end = last_text + strnlen(last_text, room - (last_text - base));
        note_scanned(scan, end - base);
        for (const char* from = base; const char* hit = find_run(from, end, scan);) {
            while (line != last && base + (address_of(line_next(line)) - address_of(line)) <= hit) {
                base += address_of(line_next(line)) - address_of(line);
                line = line_next(line);
            }
            if (!std::memchr(base, 0, hit - base)) return line; // the run lies in this line's text
            from = hit + 1;                                     // in text no line holds any more
        }
        line = line_next(last);
    }
    return line;
}
