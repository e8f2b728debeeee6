#include "command/start_up.h"
// The editor's entry point on a POSIX terminal; the process itself is tarn_main's.

int main(int argc, char** argv) { return tarn_main(argc, argv); }
