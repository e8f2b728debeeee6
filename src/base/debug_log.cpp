// The debug log's entry points: every floor calls them, and the sink behind them is set from
// above at start-up.
#include "base/format.h"

DebugSink debug_sink;

bool debug_enabled_flag() {
    return debug_sink.enabled && debug_sink.enabled();
}

void debug_log_v(const char* format, FormatArgs args) {
    if (debug_sink.write) debug_sink.write(format, args);
}
