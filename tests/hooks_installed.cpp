// The unit tests and the benchmarks run the floors without start-up: linked into them, this
// sets the hooks start-up sets, before anything runs.
#include "command/hooks.h"

namespace {

[[maybe_unused]] const bool hooks_installed = [] {
    install_hooks();
    return true;
}();

} // namespace
