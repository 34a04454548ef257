#include "kernel/Runner.h"

#include <cstdio>

namespace zv {

// FIXME: connected to the scheduler once it can run threads.
int Runner::run() {
    std::fprintf(stderr, "zorvel: the runner is not connected yet\n");
    return 1;
}

}  // namespace zv
