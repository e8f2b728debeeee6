// Looking for the recovery files of editors that crashed, through the system layer, and telling
// the user. The notice waits until the command line's files are read: a read's own message
// would replace it, and "tarn file" is the usual way back after a crash.
#include "files/recovery_owner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/chars.h"
#include "display/message.h"
#include "files/recovery_format.h"
#include "system/directory.h"
#include "system/files.h"
#include "system/process.h"

namespace {

namespace rf = recovery_format;

// More records than this in one file are not looked at: the notice needs only the usual few.
constexpr std::uint32_t RECORDS_LOOKED_AT = 1000;

bool any_unrecovered = false;
std::vector<std::string> unrecovered_files; // each is taken out once it has been told
std::string last_told;                      // the file named last, said again after the others

void tell_of_file(const std::string& file_name) {
    post_message("%s has unsaved changes from an editor that stopped: run tarn -r",
                 base_name(file_name.c_str()));
}

// A recovery file of this user that lists buffers, and its editor's process id; the header is
// read whole in the layout its version word gives, which is left in layout.
bool lists_buffers(int fd, std::uint8_t (&header)[rf::WIDE.header_size], const rf::Layout*& layout) {
    const FileStatus st = descriptor_status(fd);
    const bool mine = st.kind == FileKind::regular && st.owner == user_id();
    const long first = static_cast<long>(rf::CLASSIC.header_size);
    if (!mine || fd_read(fd, header, rf::CLASSIC.header_size) != first) return false;
    layout = &rf::layout_of(rf::get_word(header + 4));
    const std::size_t rest = layout->header_size - rf::CLASSIC.header_size;
    if (rest > 0 && fd_read(fd, header + first, rest) != static_cast<long>(rest)) return false;
    return rf::get_word(header) == rf::SIGNATURE && rf::get_word(header + 16) > 0;
}

// The file names of the buffers the records after the header list, as far as they are whole.
void note_file_names(int fd, std::uint32_t records, const rf::Layout& layout) {
    std::uint8_t record[rf::WIDE.record_size];
    char name[rf::NAME_SIZE];
    const auto size = static_cast<long>(layout.record_size);
    for (std::uint32_t i = 0; i < std::min(records, RECORDS_LOOKED_AT); ++i) {
        if (fd_read(fd, record, layout.record_size) != size) return;
        if (rf::take_name(record + rf::NAME_SIZE, name) && name[0])
            unrecovered_files.emplace_back(name);
    }
}

} // namespace

void look_for_unrecovered(const char* dir) {
    DirectoryHandle d(directory_open(dir, DirectoryRead::names));
    if (!d) return;
    DirectoryEntry e;
    while (directory_read(d.get(), &e)) {
        if (std::strncmp(e.name, "tr", 2) != 0 || std::strlen(e.name) != 8) continue;
        const std::string path = std::string(dir) + "/" + e.name;
        UniqueFd fd(fd_open(path.c_str(), OpenMode::read_unlinked));
        std::uint8_t header[rf::WIDE.header_size];
        const rf::Layout* layout = &rf::CLASSIC;
        if (fd.fd < 0 || !lists_buffers(fd.fd, header, layout) ||
            editor_still_running(rf::get_word(header + 8), path.c_str()))
            continue;
        any_unrecovered = true;
        note_file_names(fd.fd, rf::get_word(header + 16), *layout);
    }
}

void tell_if_unrecovered(const char* file_name) {
    if (!file_name) return;
    if (std::erase(unrecovered_files, std::string(file_name)) == 0) return; // several may hold it
    last_told = file_name;
    tell_of_file(last_told);
}

bool unrecovered_buffers_found() { return any_unrecovered; }

void tell_of_unrecovered() {
    if (!last_told.empty())
        tell_of_file(last_told); // a file read after it has replaced it
    else if (any_unrecovered)
        post_message("[Buffers of an editor that crashed can be recovered: run \"tarn -r\"]");
}
