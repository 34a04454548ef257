#pragma once
// Running test code the way the system runs: as a scheduled thread of the
// one-CPU scheduler, in virtual time.
#include <functional>

namespace zv::test {

// Runs `body` as a scheduled thread of the given priority and returns when the
// thread has ended (and every thread it started has ended or blocked for good).
void runScheduled(const std::function<void()>& body, int priority = 32);

// Fresh platform state: an empty partition of `arenaBytes`, video memory
// cleared, the GE reset, the display blank, the clock at 0, no keyboard dialog.
void resetPlatform(size_t arenaBytes = 24u * 1024 * 1024);

// resetPlatform, then Pixmora's module start and pxInit on a scheduled thread.
void initPixmora();

}  // namespace zv::test
