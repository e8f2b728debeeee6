// The editor's entry point on the Windows console; the process itself is tarn_main's.
#include "command/start_up.h"

int main(int argc, char** argv) { return tarn_main(argc, argv); }
