// The options a program on this system is expected to answer without starting: "--help" and
// "--version" as the first argument, and a word about any other "--" option there. They are
// handled before anything else of start-up, so they work without a terminal and leave the
// terminal alone; every other argument keeps the editor's own command-line rules.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command/start_up.h"

namespace {

constexpr const char* USAGE =
    "Usage: tarn [switch ...] [file ...]\n"
    "Edit files in a full-screen, Emacs-style terminal editor.\n"
    "\n"
    "  +N          put point on line N of the next file (+ alone: its last line)\n"
    "  +/PATTERN   put point on the first match of PATTERN in the next file\n"
    "  -d DIR      accepted and ignored\n"
    "  -D FILE     write a debug log to FILE\n"
    "  -j          do not read the home directory's tarn.rc\n"
    "  -J          read the home directory's tarn.rc only, not the share directory's\n"
    "  -l DIR      library directory, where the recovery program lies\n"
    "  -s DIR      share directory: help file, tutorial, shared tarn.rc\n"
    "  -ls DIR     both directories (also -sl DIR)\n"
    "  -p FILE     step through the compiler messages in FILE (^X ^N for the next)\n"
    "  -r          run the recovery program on the buffers a crash left behind\n"
    "  -t TAG      go to the definition of TAG in the tags file\n"
    "  -T          start the tutorial\n"
    "  -w[N]       show the next files in N windows (two with -w alone)\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "In the editor ^X ^C leaves, ESC ? describes a command, ^X ? a key, ESC x apropos\n"
    "finds commands by a word. More in tarn(1) and the README.\n";

} // namespace

void answer_long_option(int argc, char** argv) {
    if (argc < 2 || std::strncmp(argv[1], "--", 2) != 0 || argv[1][2] == '\0') return;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("Tarn (%s)\n", TARN_VERSION);
    } else {
        std::fprintf(stderr, "tarn: unknown option %s\n%s", argv[1], USAGE);
        std::exit(2);
    }
    std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1);
}
