// The Debian package as a packager and a user meet it: CPack builds it from this build tree, its
// control fields and contents are checked, it is installed with dpkg into a scratch root (so the
// machine's own package database is never touched), the installed editor must work with no
// settings, the "editor" alternative must come and go with it, removing it must leave nothing
// behind, and lintian, where it is installed, must find no error or warning in it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "program/installed_editor.h"

namespace fs = std::filesystem;

namespace {

struct Shell {
    int status = -1;
    std::string output; // standard output and error together
};

Shell sh(const std::string& command) {
    Shell r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) r.output += line;
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Why the package cannot be built and installed here, or "" when it can.
std::string cannot_install() {
    if (geteuid() != 0) return "installing a package, even into a scratch root, needs root";
    for (const char* tool : {"dpkg", "dpkg-deb", "dpkg-shlibdeps", "update-alternatives", "file", "mandoc"})
        if (sh(std::string("command -v ") + tool).status != 0)
            return std::string(tool) + " is not installed";
    return "";
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// dpkg run on the scratch root; the maintainer scripts run outside a chroot with DPKG_ROOT set,
// which update-alternatives honours.
Shell dpkg(const std::string& root, const std::string& what) {
    return sh("dpkg --root=" + quoted(root) + " --force-script-chrootless --force-depends " + what);
}

void make_scratch_root(const std::string& root) {
    for (const char* dir : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/alternatives",
                            "etc/alternatives", "var/log"})
        fs::create_directories(root + "/" + dir);
    FILE* status = std::fopen((root + "/var/lib/dpkg/status").c_str(), "w");
    if (status) std::fclose(status);
}

// Every file and link under dir, as paths from it.
std::string files_under(const std::string& dir) {
    std::string list;
    if (!fs::exists(dir)) return list;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (!e.is_directory()) list += fs::relative(e.path(), dir).string() + "\n";
    return list;
}

} // namespace

TEST(Package, BuildsInstallsRunsAndRemovesCleanly) {
    if (const std::string why = cannot_install(); !why.empty()) GTEST_SKIP() << why;
    const std::string scratch = fs::temp_directory_path() / ("tarn-package-" + std::to_string(getpid()));
    const std::string root = scratch + "/root";
    fs::remove_all(scratch);
    Shell built = sh(quoted(TARN_CPACK) + " -G DEB -B " + quoted(scratch + "/pkg") + " --config " +
                     quoted(std::string(TARN_BINARY_DIR) + "/CPackConfig.cmake"));
    ASSERT_EQ(built.status, 0) << built.output;
    const std::string arch = sh("dpkg --print-architecture").output;
    const std::string package = scratch + "/pkg/tarn_" + TARN_VERSION + "_" +
                                arch.substr(0, arch.find('\n')) + ".deb";
    ASSERT_TRUE(fs::exists(package)) << built.output;

    const std::string fields = sh("dpkg-deb -f " + quoted(package)).output;
    const std::string version = std::string("Version: ") + TARN_VERSION + "\n";
    for (const std::string& field : {std::string("Package: tarn\n"), version, std::string("Maintainer: "),
                                     std::string("Section: editors\n")})
        EXPECT_NE(fields.find(field), std::string::npos) << field << " in\n" << fields;
    // the libraries the binaries link, found by dpkg-shlibdeps: the package's editor links the
    // system's terminfo library, as Debian wants
    const std::string depends = sh("dpkg-deb -f " + quoted(package) + " Depends").output;
    for (const char* library : {"libc6 (", "libtinfo6 ("})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    if (sh("command -v lintian").status == 0) {
        // its default settings: errors and warnings, none of them allowed
        const Shell lint = sh("lintian --fail-on error,warning " + quoted(package));
        EXPECT_EQ(lint.status, 0) << lint.output;
        EXPECT_EQ(lint.output.find("E: "), std::string::npos) << lint.output;
        EXPECT_EQ(lint.output.find("W: "), std::string::npos) << lint.output;
    }
    const std::string contents = sh("dpkg -c " + quoted(package)).output;
    for (const char* path : {"./usr/bin/tarn\n", "./usr/libexec/tarn/recover\n", "./usr/share/tarn/cmds.txt\n",
                             "./usr/share/tarn/teach-tarn\n", "./usr/share/tarn/tarn.rc\n",
                             "./usr/share/man/man1/tarn.1.gz\n", "./usr/share/man/man1/tarn-recover.1.gz\n",
                             "./usr/share/doc/tarn/README.md\n", "./usr/share/doc/tarn/examples/tarn.rc\n",
                             "./usr/share/doc/tarn/copyright\n", "./usr/share/doc/tarn/changelog.gz\n"})
        EXPECT_NE(contents.find(path), std::string::npos) << path << " in\n" << contents;

    make_scratch_root(root);
    Shell installed = dpkg(root, "-i " + quoted(package));
    ASSERT_EQ(installed.status, 0) << installed.output;
    EXPECT_EQ(sh(quoted(root + "/usr/bin/tarn") + " --version").output,
              std::string("Tarn (") + TARN_VERSION + ")\n");
    expect_installed_editor_works(root + "/usr/bin/tarn");
    EXPECT_EQ(fs::read_symlink(root + "/etc/alternatives/editor"), "/usr/bin/tarn");
    EXPECT_EQ(fs::read_symlink(root + "/usr/bin/editor"), "/etc/alternatives/editor");
    const Shell page = sh("mandoc -T utf8 " + quoted(root + "/usr/share/man/man1/tarn.1.gz"));
    EXPECT_NE(page.output.find("Emacs-style text editor"), std::string::npos) << page.output;

    Shell removed = dpkg(root, "--purge tarn");
    ASSERT_EQ(removed.status, 0) << removed.output;
    EXPECT_EQ(files_under(root + "/usr"), "");
    EXPECT_EQ(files_under(root + "/etc"), "");
    EXPECT_EQ(files_under(root + "/var/lib/dpkg/alternatives"), "");
    fs::remove_all(scratch);
}
