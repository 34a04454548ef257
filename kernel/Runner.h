#pragma once
// A run of zorvel: the installation root, the back end, the clock, the
// platform's input and output hooked to the back end, and the start-up
// sequence on the first scheduled thread; the main thread serves the back
// end until the run ends.
#include "kernel/RunnerOptions.h"

namespace zv {

class Runner {
public:
    explicit Runner(RunnerOptions options) : m_options(std::move(options)) {}

    // Runs the session and returns the program's exit status: 0 for a run
    // that ended normally, 1 for a failed run, 2 for a bad script. Messages go
    // to stderr.
    int run();

private:
    RunnerOptions m_options;
};

}  // namespace zv
