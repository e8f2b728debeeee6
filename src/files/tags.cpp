// find-tag and find-tag-at-point, and the lookup the "-t" switch shares with them. Invariant:
// the scan of the tags file starts at a line start at or before the first line that could hold
// the tag, and stops at the first line that sorts after it, so a sorted file is read in order
// from there and an unsorted one may miss a tag that is present.
#include "files/tags.h"


#include <cstring>

#include "base/argument.h"
#include "base/chars.h"
#include "base/format.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "display/message.h"
#include "display/window.h"
#include "system/path.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "search/search.h"
#include "system/files.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"

namespace {

constexpr long BISECT_LIMIT = 32767; // ranges at most this long are scanned, not bisected

struct TagEntry {
    char file[PATH_SIZE];
    bool is_pattern;
    char address[TAG_ADDRESS_SIZE];
};

// The next line into buf; false at the end of the file. A last line without a line feed counts.
bool next_line(FileStream* s, char* buf, int size) {
    buf[0] = '\0';
    if (stream_read_line(s, buf, size) == 0) return true;
    return buf[0] != '\0' && !(s->flags & STREAM_LONGLINE);
}

// The tag goes into the line pattern as plain text: a character the pattern language would
// read as an operator is quoted.
void quote_tag(const char* tag, char* out, std::size_t size) {
    std::size_t n = 0;
    for (; *tag && n + 2 < size; tag++) {
        if (std::strchr("\\^$.*[", *tag)) out[n++] = '\\';
        out[n++] = *tag;
    }
    out[n] = '\0';
}

// Narrows a large file to a range that starts at or before the tag's first line.
long bisect(FileStream* s, const char* tag, char* line) {
    const FileStatus st = descriptor_status(s->fd);
    if (st.kind == FileKind::missing) return 0;
    const int length = static_cast<int>(std::strlen(tag));
    long lo = 0, hi = static_cast<long>(st.stamp.size);
    while (hi - lo > BISECT_LIMIT) {
        long mid = (lo + hi) / 2;
        stream_seek(s, mid);
        stream_skip_line(s);
        if (!next_line(s, line, LINEBUF_SIZE)) break;
        int n = common_prefix(line, tag);
        if (n == length && (line[n] == ' ' || line[n] == '\t')) {
            lo = mid;
            break;
        }
        if (static_cast<unsigned char>(line[n]) >= static_cast<unsigned char>(tag[n]))
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// Reads the entry out of a line that begins with the tag.
void take_entry(const char* pattern, const char* line, TagEntry& entry) {
    if (!string_matches(pattern, line, 0)) abort_command("tag line confuses me: %s", line);
    group_text(1, entry.file, sizeof entry.file);
    entry.is_pattern = group_length(2) > 0;
    group_text(3, entry.address, sizeof entry.address);
}

// Scans from the stream's position; true with entry filled when a line for the tag is found.
bool scan(FileStream* s, const char* tag, const char* pattern, char* line, TagEntry& entry) {
    const std::size_t length = std::strlen(tag);
    while (next_line(s, line, LINEBUF_SIZE)) {
        if (line[0] != tag[0]) {
            if (static_cast<unsigned char>(line[0]) > static_cast<unsigned char>(tag[0]))
                return false;
            continue;
        }
        int order = std::strncmp(line, tag, length);
        if (order > 0) return false;
        if (order < 0) continue;
        take_entry(pattern, line, entry);
        return true;
    }
    return false;
}

bool lookup_tag(const char* tag, const char* tags_path, TagEntry& entry) {
    FileStream* s = open_file(tags_path, STREAM_READ, false);
    if (!s) {
        post_message("Couldn't %s \"%s\".", "open", display_name(tags_path, false));
        return false;
    }
    char quoted[2 * TAG_SIZE];
    quote_tag(tag, quoted, sizeof quoted);
    char pattern[TAG_ADDRESS_SIZE];
    format_message(pattern, sizeof pattern,
                   "^%s[^\t]*\t\\([^\t]*\\)\t\\{\\([?/]\\)\\(.*\\)\\2\\|\\(\\)\\([0-9]*\\)\\}"
                   "\\{;\".*\\|\\}$",
                   quoted);
    static char line[LINEBUF_SIZE];
    long start = bisect(s, tag, line);
    stream_seek(s, start);
    if (start != 0) stream_skip_line(s);
    bool found = scan(s, tag, pattern, line, entry);
    stream_close(s);
    if (!found) post_message("Can't find tag \"%s\".", tag);
    return found;
}

void go_to_pattern(const char* pattern) {
    Position* found = search_pattern(pattern, -1, MODE_LITERAL);
    if (!found) found = search_pattern(pattern, 1, MODE_LITERAL);
    if (found) {
        move_to(*found);
        show_found_match(found->line);
    } else
        post_message("Well, I found the file, but the tag is missing.");
}

void go_to_line_number(const char* digits) {
    int n = 0;
    if (!parse_number(digits, 10, true, &n) || n <= 0) {
        post_message("Invalid line number: %s", digits);
        return;
    }
    Line* line = lines_forward(current_buffer->first, n - 1);
    push_point_if_far(line);
    move_to(line, 0);
    show_found_text(line, 0_byte, ByteCount(line_length(line)));
}

// With a numeric argument the tags file is asked for, tag-file offered; else tag-file it is.
const char* tags_file_for_command(char* path) {
    if (arg_kind == ARG_NONE) return tag_file;
    return ask_file_name("With tag file ", tag_file, path);
}

// A relative file name in a tags file names the file from the tags file's own directory, where
// the program that wrote it usually ran; for a tags file in the current directory that is the
// same. Some tags files are written from elsewhere, naming files from the current directory:
// that name is taken when only it exists.
void tagged_file_path(const char* file, const char* tags_path, char* result) {
    if (file[0] == '/') {
        truncstrsub(result, file, PATH_SIZE);
        return;
    }
    char dir[PATH_SIZE];
    canonical_path(tags_path, dir);
    const char* base = base_name(dir);
    dir[base - dir] = '\0';
    char joined[PATH_SIZE];
    path_join(joined, sizeof joined, dir, file);
    canonical_path(joined, result);
    if (file_exists(result)) return;
    char from_here[PATH_SIZE];
    canonical_path(file, from_here);
    if (file_exists(from_here)) std::strcpy(result, from_here);
}

} // namespace

void find_tag(const char* tag, const char* tags_path) {
    TagEntry entry;
    if (!lookup_tag(tag, tags_path, entry)) return;
    push_point();
    Buffer* old = current_buffer;
    char file[PATH_SIZE];
    tagged_file_path(entry.file, tags_path, file);
    Buffer* b = buffer_visit_new(current_window, file, true, false);
    if (b != old) previous_buffer = old;
    set_current_buffer(b);
    if (entry.is_pattern)
        go_to_pattern(entry.address);
    else
        go_to_line_number(entry.address);
}

void cmd_find_tag() {
    char path[PATH_SIZE];
    const char* tags_path = tags_file_for_command(path);
    char tag[TAG_SIZE];
    truncstrsub(tag, ask_string(nullptr, ": %f "), sizeof tag);
    find_tag(tag, tags_path);
}

void cmd_find_tag_at_point() {
    char path[PATH_SIZE];
    const char* tags_path = tags_file_for_command(path);
    const int at = current_buffer->point_char;
    auto word_char = [](int i) { return is_mode_word_at(linebuf, i); };
    if (!word_char(at)) abort_command("Not a tag!");
    int start = at, end = at;
    while (start > 0 && word_char(start - 1))
        --start;
    while (linebuf[end] && word_char(end))
        ++end;
    if (end - start >= TAG_WORD_LIMIT) abort_command("tag too long");
    char tag[TAG_WORD_LIMIT];
    copy_n(tag, linebuf + start, end - start);
    find_tag(tag, tags_path);
}
