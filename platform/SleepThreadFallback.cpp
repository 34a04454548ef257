// FIXME: a stand-in for sceKernelSleepThread until the thread services of the
// scheduler exist; their definition replaces this weak one at link time, and
// this file goes then.
//
// The first-cut scheduler runs everything on one thread, so a thread that goes
// to sleep has nobody to wake it: that is the deadlock the scheduler reports,
// and the run stops the same way, with a message and a non-zero status.
#include <cstdio>
#include <cstdlib>

#include "platform/threads.h"

namespace {
constexpr int kDeadlockStatus = 3;
}

extern "C" __attribute__((weak)) int sceKernelSleepThread(void) {
    std::fprintf(stderr, "scheduler: deadlock: the only thread sleeps and nothing can wake it\n");
    std::fflush(stderr);
    std::_Exit(kDeadlockStatus);
}
