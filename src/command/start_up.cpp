// The process from its start to its end: start-up in its fixed order (each step that belongs to
// another subsystem is a call into it), the outermost command loop, and leave_editor. Until
// the loop runs, an abort ends the program with the "Ack!" line; after that every abort
// arrives at a command loop.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "command/start_up.h"
#include "command/hooks.h"

#include "base/chars.h"
#include "base/charset.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "engine/keymap.h"
#include "engine/loop.h"
#include "engine/terminal_events.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "engine/macro.h"
#include "extension/startup_file.h"
#include "extension/variables.h"
#include "system/path.h"
#include "files/recovery.h"
#include "files/stream.h"
#include "files/visit.h"
#include "system/files.h"
#include "system/memory.h"
#include "system/platform.h"
#include "system/process.h"
#include "system/temp_file.h"
#include "files/recovery_owner.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

int saved_argc;
char** saved_argv;

namespace {

constexpr const char* FEATURES = ":win32:abbr:bak:cmtfmt:fcomp:lisp:proc:spell:rec:hl:";

bool has_switch(const char* name) {
    for (int i = 1; i < saved_argc; i++)
        if (std::strcmp(saved_argv[i], name) == 0) return true;
    return false;
}

void open_debug_log() {
    for (int i = 1; i + 1 < saved_argc; i++) {
        if (std::strcmp(saved_argv[i], "-D") != 0) continue;
        set_debug_log_name(saved_argv[i + 1]);
        std::time_t now = std::time(nullptr);
        char when[32];
        time_string(&now, when, 0, 24);
        debug_log("tarn debug started %s\n", when);
        debug_log("MAXCOLS=%d\n", MAXCOLS);
        debug_log("NBUF=%d\n", NBUF);
        debug_log("JBUFSIZ=%d\n", JBUFSIZ);
        debug_log("NCHARS=%d\n", NCHARS);
        return;
    }
}

void set_home_directory() {
    const char* home = environment_value("HOME");
    const char* drive = environment_value("HOMEDRIVE");
    const char* path = environment_value("HOMEPATH");
    if (home) {
        truncstrsub(home_directory, home, sizeof home_directory);
    } else if (drive && path) {
        truncstrsub(home_directory, drive, sizeof home_directory);
        truncstrsub(home_directory + std::strlen(home_directory), path,
                    sizeof home_directory - std::strlen(home_directory));
    } else {
        truncstrsub(home_directory, current_directory(), sizeof home_directory);
    }
    home_directory_length = static_cast<int>(std::strlen(home_directory));
}

void set_directories() {
    const char* share = environment_value("TARNSHARE");
    const char* lib = environment_value("TARNLIB");
    for (int i = 0; i + 1 < saved_argc;) {
        const char* a = saved_argv[i];
        bool s = std::strcmp(a, "-s") == 0, l = std::strcmp(a, "-l") == 0;
        bool both = std::strcmp(a, "-ls") == 0 || std::strcmp(a, "-sl") == 0;
        if (s || both) share = saved_argv[i + 1];
        if (l || both) lib = saved_argv[i + 1];
        i += s || l || both ? 2 : 1;
    }
    if (!share) share = installed_directory(share_dir_pathname, TARN_INSTALLED_SHARE, "cmds.txt");
    if (!lib) lib = installed_directory(lib_dir_pathname, TARN_INSTALLED_LIB, recover_program);
    set_directory_variable(share, share_dir_pathname, "ShareDir");
    set_directory_variable(lib, lib_dir_pathname, "LibDir");
}

// TMPDIR stands in for TEMP, which POSIX systems rarely set.
void set_temporary_directory() {
    const char* temp = environment_value("TEMP");
    if (temp)
        take_environment_value(tmp_file_pathname, PATH_SIZE, temp, "TEMP");
    else
        take_environment_value(tmp_file_pathname, PATH_SIZE, environment_value("TMPDIR"), "TMPDIR");
    for (std::size_t n = std::strlen(tmp_file_pathname);
         n > 1 && (tmp_file_pathname[n - 1] == '/' || tmp_file_pathname[n - 1] == '\\'); n--)
        tmp_file_pathname[n - 1] = '\0';
}

[[noreturn]] void run_recovery_program() {
    char path[PATH_SIZE];
    path_join(path, sizeof path, lib_dir_pathname, recover_program);
    char* args[] = {const_cast<char*>("recover"), const_cast<char*>("-d"), tmp_file_pathname,
                    nullptr};
    int error = 0;
    if (run_program({path, args}, &error) < 0) {
        std::printf("%s: execl failed! %s\n", path, std::strerror(error));
        std::fflush(stdout);
        std::exit(-1);
    }
    std::exit(0);
}

void read_start_up_files() {
    char path[PATH_SIZE];
    bool no_home = has_switch("-j"), force_home = has_switch("-J");
    if (!force_home) {
        path_join(path, sizeof path, share_dir_pathname, "tarn.rc");
        source_file(path);
    }
    if (no_home) return;
    if (force_home || std::strcmp(home_directory, share_dir_pathname) != 0) {
        path_join(path, sizeof path, home_directory, "tarn.rc");
        source_file(path);
    }
}

// Steps that make the editor's screen, first window, first buffer and keymaps.
void build_editor() {
    // The fatal and termination signals are caught from term_setup on.
    term_set_crash_paths({leave_editor, act_on_termination});
    on_interrupted_call = act_on_termination;
    term_setup();
    read_screen_size();
    line_store_init();
    make_screen();
    term_flush();
    enter_keyboard_macro();
    make_first_window();
    set_current_buffer(buffer_select_by_name(current_window, "Main"));
    build_default_keymaps();
    term_setup();
    truncstrsub(tarn_features, FEATURES, sizeof tarn_features);
    debug_log("setfeatures \"%s\n", tarn_features);
}

void start_up() {
    // First: the names and settings read from here on are in the text's encoding.
    utf_8 = term_locale_utf8();
    tell_text_mode();
    if (int codes[128]; term_locale_charset(codes)) use_single_byte_charset(codes);
    if (environment_value("METAKEY")) meta_key = 1;
    // Sized here rather than where it is stored, which asks nothing of the system; a start-up
    // file may set it again.
    if (max_lines == 0) max_lines = max_lines_for_memory(physical_memory());
    cwd_refresh();
    set_home_directory();
    set_directories();
    set_temporary_directory();
    take_environment_value(shell, sizeof shell, environment_value("COMSPEC"), "COMSPEC");
    take_environment_value(shell, sizeof shell, environment_value("SHELL"), "SHELL");
    settle_temporary_directory(); // where an editor started the same way keeps its files
    if (has_switch("-r")) run_recovery_program();
    build_editor();
    // Colour where the terminal shows colours; a start-up file may still turn it off.
    syntax_colouring = term_colours() >= 8;
    read_start_up_files();
    settle_temporary_directory(); // a start-up file may have named another one
    cmd_version();
    look_for_unrecovered(tmp_file_pathname); // told once the command line's files are read
    term_install_signal_handlers();
    // The first screen is drawn at the first wait for a key, after the command line's files
    // are read: the terminal is shown nothing before it, and a screen drawn here would only be
    // drawn over.
    clear_screen_image(true);
    centre_window(current_window);
    mode_lines_changed = true;
}

} // namespace

// Memory that cannot be had for a C++ container ends the editor through the crash path, so that
// every modified buffer is kept, rather than through an exception nothing is there to catch.
[[noreturn]] static void memory_exhausted() {
    console_print("\r\nOut of memory\r\n");
    leave_editor(-1);
}

int tarn_main(int argc, char** argv) {
    install_hooks();
    std::set_new_handler(memory_exhausted);
    saved_argc = argc;
    saved_argv = argv;
    answer_long_option(argc, argv);
    open_debug_log();
    try {
        start_up();
    } catch (const Unwind& u) {
        show_unwind(u);
        term_restore();
        std::printf("\nAck! I can't deal with error \"%s\" now.\n", message_text);
        std::fflush(stdout);
        std::exit(1);
    }
    command_loop(true);
    leave_editor(0);
}

bool take_environment_value(char* variable, std::size_t size, const char* value, const char* name) {
    if (!value) return false;
    std::size_t length = std::strlen(value);
    if (length == 0 || length >= size) {
        post_message("%s %s", name, length ? "too long" : "empty");
        return false;
    }
    std::memcpy(variable, value, length + 1);
    return true;
}

[[noreturn]] void end_process(int code) {
    int error_number = errno;
    display_frozen = true;
    term_move_cursor(message_row, 0);
    term_clear_to_eol();
    term_flush();
    term_restore();
    remove_temp_files(); // those of a command that never ended: a program's output, its input
    if (code != 0) crash_save(code, error_number);
    line_store_close(false);
    recovery_close(true);
    std::exit(0);
}
