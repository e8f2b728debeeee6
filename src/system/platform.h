// The rules in which the Windows build and the POSIX build of the editor differ on purpose, as
// constants, so that the core states each rule once and the compiler drops the other branch.
#pragma once

#ifdef _WIN32
// Every saved file gets CR LF between its lines, whatever it was read with.
inline constexpr bool always_crlf = true;
// Windows joins a program's arguments into one command line: the shell's command is wrapped
// in double quotes so that the shell takes it as one piece.
inline constexpr bool quote_shell_command = true;
// The file name of the recovery program.
inline constexpr const char recover_program[] = "recover.exe";
// A backup replaces the file's extension with ".bak" (notes.txt gives notes.bak).
inline constexpr bool backup_replaces_extension = true;
// What separates the components of a path name as the user may type it.
inline constexpr const char path_separators[] = "/\\";
// Path names may start with a drive letter and a colon.
inline constexpr bool path_drives = true;
// A file the editor keeps open cannot be renamed over or removed by other programs, so a
// visited file is copied into the line store rather than read from where it lies.
inline constexpr bool files_replaceable_while_open = false;
#else
inline constexpr bool always_crlf = false;
inline constexpr bool quote_shell_command = false;
inline constexpr const char recover_program[] = "recover";
inline constexpr bool backup_replaces_extension = false;
inline constexpr const char path_separators[] = "/";
inline constexpr bool path_drives = false;
inline constexpr bool files_replaceable_while_open = true;
#endif
