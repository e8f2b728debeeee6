// The system layer's contract, which every platform's form must keep: what a program run
// gives back, and which descriptors it gets.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "system/directory.h"
#include "system/files.h"
#include "system/process.h"
#include "system/temp_file.h"

namespace {

int run_shell(const char* script, ProgramRun run = {"/bin/sh", nullptr}) {
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(script),
                    nullptr};
    run.argv = argv;
    int error = 0;
    return run_program(run, &error);
}

std::string contents(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(RunProgram, GivesTheExitCodeOrWhyItCouldNotStart) {
    EXPECT_EQ(run_shell("exit 0"), 0);
    EXPECT_EQ(run_shell("exit 3"), 3);
    EXPECT_EQ(run_shell("kill -TERM $$"), 128 + 15); // ended by a signal
    char* argv[] = {const_cast<char*>("x"), nullptr};
    int error = 0;
    EXPECT_EQ(run_program({"/nonexistent/program", argv}, &error), -1);
    EXPECT_EQ(error, ENOENT);
    ProgramRun searched{"sh", nullptr};
    searched.search_path = true;
    EXPECT_EQ(run_shell("exit 4", searched), 4);
}

TEST(RunProgram, TakesTheDescriptorsItIsGivenAndLeavesTheEditorsOwn) {
    TempPath in, out;
    std::snprintf(in.path, sizeof in.path, "/tmp/tarn-system-inXXXXXX");
    std::snprintf(out.path, sizeof out.path, "/tmp/tarn-system-outXXXXXX");
    UniqueFd in_fd(create_exclusive(in.path)), out_fd(create_exclusive(out.path));
    ASSERT_GE(in_fd.fd, 0);
    ASSERT_GE(out_fd.fd, 0);
    ASSERT_EQ(fd_write(in_fd.fd, "typed\n", 6), 6);
    fd_seek(in_fd.fd, 0);
    const FileStatus own_output = descriptor_status(1);
    ProgramRun run{"/bin/sh", nullptr};
    run.input = in_fd.fd;
    run.output = out_fd.fd;
    EXPECT_EQ(run_shell("cat; echo said >&2", run), 0);
    EXPECT_EQ(contents(out.path), "typed\nsaid\n"); // standard output and error together
    ProgramRun quiet{"/bin/sh", nullptr};
    quiet.quiet = true;
    EXPECT_EQ(run_shell("read line", quiet), 1); // the null device gives nothing to read
    const FileStatus output_after = descriptor_status(1); // the editor's own never moved
    EXPECT_EQ(output_after.device, own_output.device);
    EXPECT_EQ(output_after.inode, own_output.inode);
}

// A read for names alone gives every name a full read gives; only the full read follows a link
// to learn that it leads to a directory, as completion needs.
TEST(Directory, ANamesOnlyReadGivesEveryName) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("tarn-dir-" + std::to_string(getpid()));
    fs::create_directories(root / "sub");
    std::ofstream(root / "file").put('x');
    fs::create_directory_symlink("sub", root / "link");
    auto read = [&](DirectoryRead how) {
        std::map<std::string, bool> entries;
        DirectoryHandle d(directory_open(root.c_str(), how));
        EXPECT_TRUE(d);
        for (DirectoryEntry e; d && directory_read(d.get(), &e);) entries[e.name] = e.is_directory;
        return entries;
    };
    const auto full = read(DirectoryRead::names_and_kinds);
    const auto names = read(DirectoryRead::names);
    EXPECT_EQ(full, (std::map<std::string, bool>{
                        {".", true}, {"..", true}, {"file", false}, {"link", true}, {"sub", true}}));
    ASSERT_EQ(names.size(), full.size());
    for (const auto& [name, kind] : full) EXPECT_TRUE(names.count(name)) << name;
    fs::remove_all(root);
}
