#pragma once
// Running test code the way the system runs: as a scheduled thread of the
// one-CPU scheduler, in virtual time.
#include <cstddef>
#include <functional>

namespace zv::test {

// Runs `body` as a scheduled thread of the given priority and returns when the
// thread has ended and no thread is ready or waits on a time any more (the
// threads it started have ended or are blocked for good; they stay known to
// later runs until resetPlatform), or when a thread has ended the run
// (sceKernelExitGame). The clock goes on from where the last run left it.
// A thread the body starts that never stops waiting on a time (a delay loop)
// keeps it from returning. If the body itself can never go on (a deadlock),
// the scheduler's report goes to stderr and the process exits with
// ExitStatus::Deadlock.
void runScheduled(const std::function<void()>& body, int priority = 32);

// Fresh platform state: an empty partition of `arenaBytes`, video memory
// cleared, the GE reset, the display blank, the controller at rest, no power
// request, the scheduler without threads, hooks or back end, the clock at 0, no keyboard dialog.
void resetPlatform(size_t arenaBytes = 24u * 1024 * 1024);

// resetPlatform, then Pixmora's module start and pxInit on a scheduled thread.
void initPixmora();

}  // namespace zv::test
