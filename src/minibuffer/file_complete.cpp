// File-name completion: the directory scan, the candidate filter and what space, tab and "?"
// do in a file prompt. Names with a bad extension are taken only when no other name fits, and
// are marked "!" in listings. Every scan's name list is freed before the handler returns, also
// when it unwinds.
#include "minibuffer/file_complete.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "engine/keys.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/screen.h"
#include "display/typeout.h"
#include "system/path.h"
#include "system/path_drives.h"
#include "minibuffer/reply_edit.h"
#include "system/directory.h"
#include "system/platform.h"
#include "base/memory.h"

bool directories_only;

namespace {

constexpr int NAME_LIST_GROWTH = 10;
constexpr int NOTE_TENTHS = 7;
constexpr int LISTING_WIDTH = 512;

// The part of the reply after its last separator, while one completion runs.
const char* completion_base = "";

bool folded_equal(unsigned char a, unsigned char b) { return upper_case_map[a] == upper_case_map[b]; }

bool begins_folded(const char* name, const char* base) {
    for (; *base; ++name, ++base)
        if (!*name || !folded_equal(*name, *base)) return false;
    return true;
}

int common_length_folded(const char* a, const char* b) {
    int n = 0;
    while (a[n] && lower_case_map[static_cast<unsigned char>(a[n])] ==
                       lower_case_map[static_cast<unsigned char>(b[n])])
        n++;
    return n;
}

// Owns a name list while it is built or used: freed on every path out.
struct NameList {
    char** names = nullptr;
    int count = 0;
    int capacity = 0;
    ~NameList() { free_name_list(names, count); }
    void add(const char* name, bool directory) {
        if (count + 1 >= capacity) {
            capacity += NAME_LIST_GROWTH;
            names = static_cast<char**>(realloc_or_fail(names, capacity * sizeof(char*)));
        }
        std::size_t n = std::strlen(name);
        char* copy = static_cast<char*>(alloc_or_fail(n + 2));
        std::memcpy(copy, name, n);
        copy[n] = directory ? '/' : '\0';
        copy[n + 1] = '\0';
        names[count++] = copy;
        names[count] = nullptr;
    }
};

int candidate_filter(const char* lower_case_name) {
    if (!display_filenames_with_bad_extensions && has_bad_extension(lower_case_name)) return 0;
    return !*completion_base || begins_folded(lower_case_name, completion_base);
}

void show_note(const char* format, const char* a, const char* b = "") {
    append_message(format, a, b);
    wait_for_input(NOTE_TENTHS);
}

// The directory part of the reply, made absolute; gives the length of that part, 0 when there
// is none. On POSIX a backslash or a colon is an ordinary character of a file name.
int split_reply(char* directory) {
    const char* reply = reply_line();
    const std::size_t length = directory_part_length(reply, path_drives);
    if (length == 0) {
        std::strcpy(directory, ".");
        return 0;
    }
    if (length > PATH_SIZE - 1) abort_command("[line too long]");
    char typed[PATH_SIZE];
    copy_n(typed, reply, length);
    canonical_path(typed, directory);
    return static_cast<int>(length);
}

// The names a space or tab would complete to. The first pass leaves out names with a bad
// extension; only when it takes nothing does a second pass take them.
struct Taken {
    int count = 0;
    int common = 0;
    const char* last = nullptr;
    bool bad_only = false;
};

Taken take_pass(char** names, int count, bool skip) {
    Taken t;
    for (int i = 0; i < count; i++) {
        if (skip && has_bad_extension(names[i])) continue;
        int n = static_cast<int>(std::strlen(names[i]));
        t.common = t.count == 0 ? n : std::min(t.common, common_length_folded(names[i], t.last));
        t.last = names[i];
        t.count++;
    }
    return t;
}

Taken take_names(char** names, int count) {
    bool skip = display_filenames_with_bad_extensions;
    Taken t = take_pass(names, count, skip);
    if (t.count == 0 && skip) {
        t = take_pass(names, count, false);
        t.bad_only = t.count > 0;
    }
    return t;
}

void complete_in_reply(char** names, int count, int base_start) {
    Taken t = take_names(names, count);
    if (t.count == 0) {
        ring_bell();
        return;
    }
    int reply_length = static_cast<int>(std::strlen(reply_line()));
    if (reply_length - base_start < t.common) {
        replace_reply(base_start, reply_length, t.last, t.common);
        return;
    }
    set_reply_point(reply_length);
    show_note(" [%s%s]", t.bad_only ? "!" : "", t.count == 1 ? "Unique" : "Ambiguous");
}

const char* bad_mark(const char* name) {
    return display_filenames_with_bad_extensions && has_bad_extension(name) ? "!" : "";
}

void list_names(char** names, int count, const char* directory) {
    start_typeout("Completion");
    typeout("(! means file will not be chosen unless typed explicitly)");
    typeout("Possible completions (in %s):", directory);
    int width = std::min(CO - 2, LISTING_WIDTH);
    int longest = 0;
    for (int i = 0; i < count; i++) longest = std::max(longest, static_cast<int>(std::strlen(names[i])));
    int column_width = std::max(1, std::min(longest + 4, width));
    int columns = std::max(1, width / column_width);
    int rows = (count + columns - 1) / columns;
    char row[LISTING_WIDTH + 1];
    for (int r = 0; r < rows; r++) {
        int used = 0;
        for (int i = r; i < count; i += rows) {
            const char* mark = bad_mark(names[i]);
            used += format_message(row + used, sizeof row - used, "%s%-*s", mark,
                                   column_width - static_cast<int>(std::strlen(mark)), names[i]);
        }
        typeout("%s", row);
    }
    end_typeout();
}

} // namespace

void free_name_list(char** names, int count) {
    if (!names) return;
    for (int i = 0; i < count; i++) std::free(names[i]);
    std::free(names);
}

bool has_bad_extension(const char* name) {
    if (std::strcmp(name, "./") == 0 || std::strcmp(name, "../") == 0) return true;
    std::size_t length = std::strlen(name);
    for (const char* ext = bad_filename_extensions; *ext;) {
        const char* end = std::strchr(ext, ' ');
        std::size_t n = end ? static_cast<std::size_t>(end - ext) : std::strlen(ext);
        if (n > 0 && n < length) {
            const char* tail = name + length - n;
            std::size_t i = 0;
            while (i < n && folded_equal(tail[i], ext[i])) i++;
            if (i == n) return true;
        }
        ext += n;
        if (*ext == ' ') ext++;
    }
    return false;
}

int scan_directory(const char* directory, NameFilter filter, NameCompare compare, char*** names) {
    *names = nullptr;
    // Every entry is offered, "." and ".." included, as a pattern of "*.*" would on Windows.
    DirectoryHandle dir(directory_open(directory));
    if (!dir) return -1;
    NameList list;
    char lower[PATH_SIZE];
    DirectoryEntry entry;
    while (directory_read(dir.get(), &entry)) {
        if (directories_only && !entry.is_directory) continue;
        std::size_t n = 0;
        for (; entry.name[n] && n < sizeof lower - 1; n++)
            lower[n] = static_cast<char>(lower_case_map[static_cast<unsigned char>(entry.name[n])]);
        lower[n] = '\0';
        if (!filter || filter(lower)) list.add(entry.name, entry.is_directory);
    }
    if (compare && list.count > 1)
        std::sort(list.names, list.names + list.count,
                  [compare](const char* a, const char* b) { return compare(a, b) < 0; });
    *names = list.names;
    int count = list.count;
    list.names = nullptr;
    list.count = 0;
    return count;
}

int complete_file_name(int key) {
    char directory[PATH_SIZE];
    int base_start = split_reply(directory);
    completion_base = reply_line() + base_start;
    NameList list;
    list.count = scan_directory(directory, candidate_filter, std::strcmp, &list.names);
    completion_base = "";
    if (list.count < 0) {
        list.count = 0;
        show_note(" [Unknown directory: %s]", directory);
        return 1;
    }
    if (list.count == 0) show_note(" [No match]", "");
    else if (key == '?') list_names(list.names, list.count, directory);
    else complete_in_reply(list.names, list.count, base_start);
    return 1;
}
