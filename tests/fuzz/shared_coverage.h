// Coverage across fork: a fuzz target that runs each input in a child process of its own maps
// the coverage counters as memory shared with its children first, so that what a child covers
// is seen by the fuzzer. Without counters (a build without libFuzzer) it does nothing.
#pragma once

void share_coverage_counters();
