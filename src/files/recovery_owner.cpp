// Looking for the recovery files of editors that crashed, through the system layer.
#include "files/recovery_owner.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "files/recovery_format.h"
#include "system/directory.h"
#include "system/files.h"
#include "system/process.h"

namespace {

namespace rf = recovery_format;

// A recovery file of this user that lists buffers; its header goes to header.
bool lists_buffers(const std::string& path, std::uint8_t (&header)[rf::HEADER_SIZE]) {
    UniqueFd fd(fd_open(path.c_str(), OpenMode::read_unlinked));
    if (fd.fd < 0) return false;
    const FileStatus st = descriptor_status(fd.fd);
    const bool mine = st.kind == FileKind::regular && st.owner == user_id();
    const bool whole = mine && fd_read(fd.fd, header, sizeof header) == static_cast<long>(sizeof header);
    return whole && rf::get_word(header) == rf::SIGNATURE && rf::get_word(header + 16) > 0;
}

} // namespace

bool unrecovered_files_exist(const char* dir) {
    DirectoryHandle d(directory_open(dir));
    if (!d) return false;
    DirectoryEntry e;
    while (directory_read(d.get(), &e)) {
        if (std::strncmp(e.name, "tr", 2) != 0 || std::strlen(e.name) != 8) continue;
        const std::string path = std::string(dir) + "/" + e.name;
        std::uint8_t header[rf::HEADER_SIZE];
        if (lists_buffers(path, header) && !editor_still_running(rf::get_word(header + 8), path.c_str()))
            return true;
    }
    return false;
}
