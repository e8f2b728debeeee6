// tarn-headless: the editor over the virtual terminal, driven by a key script. It reads its
// settings from the environment (and removes them, so subprocesses never see them):
//   TARN_HEADLESS_SCRIPT  file holding the key script, or TARN_HEADLESS_KEYS the script itself
//   TARN_HEADLESS_DUMP    file that receives the final state (standard error when unset)
//   TARN_HEADLESS_SIZE    "ROWSxCOLS" of the terminal, 24x80 by default
//   TARN_HEADLESS_TYPEAHEAD  "1": every key is pending at once instead of typed one by one
//   TARN_HEADLESS_BOX     "y" or "n": the terminal has a system yes-or-no box, which gives that
//                         answer (and prints its question on standard error)
// The consistency check of the line lists runs after every command.
// When the script is used up the editor asks for a key no one will type: the screen, the
// message line and every buffer are dumped and the process ends with status 0. When the editor
// ends by itself first, the screen is dumped on the way out (its buffers may be gone by then).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/settings.h"
#include "command/start_up.h"
#include "console/virtual_terminal.h"
#include "display/consistency.h"
#include "display/message.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

std::string dump_path;
bool dumped;

std::string escaped(const unsigned char* s, std::size_t n) {
    std::string out;
    char hex[5];
    for (std::size_t i = 0; i < n; i++) {
        unsigned char c = s[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 32 || c >= 127) {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
std::string escaped(const char* s) {
    return escaped(reinterpret_cast<const unsigned char*>(s), std::strlen(s));
}

void dump_terminal(std::ostream& out, const char* how) {
    const VirtualTerminal& t = vterm;
    out << "status " << how << '\n';
    out << "size " << t.rows << ' ' << t.cols << '\n';
    out << "cursor " << t.cursor_row << ' ' << t.cursor_col << '\n';
    out << "keys-left " << virtual_script_left() << '\n';
    for (int r = 0; r < t.rows; r++) {
        const std::string text = virtual_row_text(r);
        out << "row " << escaped(reinterpret_cast<const unsigned char*>(text.data()), text.size()) << '\n';
        out << "attr";
        char word[8];
        for (int c = 0; c < t.cols; c++) {
            std::snprintf(word, sizeof word, " %x", t.attrs[static_cast<std::size_t>(r) * t.cols + c]);
            out << word;
        }
        out << '\n';
    }
    for (std::size_t i = 0; i < count_names.size(); i++)
        out << "count " << count_names[i] << ' ' << t.counts.n[i] << ' '
            << t.counts.n[i] - t.counts_at_last_key.n[i] << '\n';
    out << "message " << escaped(message_text) << '\n';
}

void dump_buffers(std::ostream& out) {
    for (Buffer* b = buffer_list; b; b = b->next) {
        out << "buffer " << escaped(b->name ? b->name : "") << '\n';
        out << "file " << escaped(b->file_name ? b->file_name : "") << '\n';
        out << "flags " << (b == current_buffer) << ' ' << b->modified << ' ' << b->kind << '\n';
        int index = 0, point_index = 0;
        for (Line* l = b->first; l; l = line_next(l), index++) {
            if (l == b->point_line) point_index = index;
            out << "line " << escaped(line_text(l)) << '\n';
            if (l == b->last) break;
        }
        out << "point " << point_index << ' ' << b->point_char << '\n';
    }
}

void write_dump(const char* how, bool with_buffers) {
    if (dumped) return;
    dumped = true;
    std::ostringstream out;
    dump_terminal(out, how);
    if (with_buffers) dump_buffers(out);
    out << "end\n";
    if (dump_path.empty()) {
        std::fputs(out.str().c_str(), stderr);
        return;
    }
    std::ofstream file(dump_path, std::ios::binary);
    file << out.str();
}

void script_exhausted() {
    check_consistency();
    write_dump("exhausted", true);
    std::fflush(stdout);
    std::_Exit(0);
}

void editor_exited() { write_dump("exited", false); }

std::string take_env(const char* name) {
    const char* v = std::getenv(name);
    std::string s = v ? v : "";
    unsetenv(name);
    return s;
}

bool load_script(std::string& error) {
    std::string text = take_env("TARN_HEADLESS_KEYS");
    std::string file = take_env("TARN_HEADLESS_SCRIPT");
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot read " + file;
            return false;
        }
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    return parse_key_script(text, vterm.script, error);
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    if (!load_script(error)) {
        std::fprintf(stderr, "tarn-headless: %s\n", error.c_str());
        return 2;
    }
    int rows = 24, cols = 80;
    std::string size = take_env("TARN_HEADLESS_SIZE");
    if (!size.empty() && (std::sscanf(size.c_str(), "%dx%d", &rows, &cols) != 2 || rows < 2 ||
                          cols < 2 || cols > 1000 || rows > 1000)) {
        std::fprintf(stderr, "tarn-headless: bad TARN_HEADLESS_SIZE \"%s\"\n", size.c_str());
        return 2;
    }
    vterm.typeahead = take_env("TARN_HEADLESS_TYPEAHEAD") == "1";
    static const std::string box = take_env("TARN_HEADLESS_BOX");
    if (!box.empty() && box != "y" && box != "n") {
        std::fprintf(stderr, "tarn-headless: TARN_HEADLESS_BOX must be y or n\n");
        return 2;
    }
    vterm.yes_no_box = box.empty() ? nullptr : box.c_str();
    dump_path = take_env("TARN_HEADLESS_DUMP");
    vterm.on_exhausted = script_exhausted;
    consistency_checks = true;
    // Sized as for a machine of 4 GiB, so that the tests behave the same on every machine.
    max_lines = max_lines_for_memory(std::uint64_t{4} << 30);
    virtual_terminal_reset(rows, cols);
    std::atexit(editor_exited);
    return tarn_main(argc, argv);
}
