/*
 * Runs the recover program through a shell with empty input, collecting its output and exit
 * status, and reads files back for comparison.
 */
#include "e2e/recover_run.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int run_recover(const std::string& arguments, std::string& output) {
    const std::string tarn = TARN_BINARY;
    // Keeps everything up to the last slash: /b/tarn gives /b/recover.
    const std::string program = tarn.substr(0, tarn.rfind('/') + 1) + "recover";
    FILE* p = popen((program + " " + arguments + " 2>&1 </dev/null").c_str(), "r");
    output.clear();
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
