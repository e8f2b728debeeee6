// The editor's entry point on a POSIX terminal; the process itself is tarn_main's.
#include "command/loop.h"

int main(int argc, char** argv) { return tarn_main(argc, argv); }
