#pragma once
// One thread of the one-CPU scheduler: the record the scheduler keeps for it.
// Every field except `condition` is guarded by the scheduler's mutex.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/threads.h"

namespace zv {

enum class ThreadState {
    Dormant,   // created and not started, or its entry has returned
    Ready,     // in the ready queue
    Running,   // holds the CPU
    Waiting,   // blocked until a time of the virtual clock (see WaitReason)
    Sleeping,  // blocked in sceKernelSleepThread until a wake-up
};

// Why a thread waits for a time of the virtual clock.
enum class WaitReason { Delay, Vblank, ControllerRead, GeSync, Suspend };

// The platform call behind a wait, for messages and reports.
const char* describeWaitReason(WaitReason reason);

struct ScheduledThread {
    ScheduledThread(int id, std::string name, ThreadEntry entry, int priority, size_t stackBytes);

    const int id;
    const std::string name;
    const ThreadEntry entry;
    const int priority;
    const size_t stackBytes;  // host stack size, already raised to the host minimum

    ThreadState state = ThreadState::Dormant;
    WaitReason waitReason = WaitReason::Delay;  // while Waiting
    uint64_t wakeTime = 0;                      // while Waiting: virtual microseconds
    int wakeupCount = 0;                        // wake-ups not yet taken by a sleep

    // The argument block of the last start, copied; null data when the
    // starter passed none.
    std::vector<uint8_t> argument;
    bool hasArgument = false;

    // The thread waits here for the CPU.
    std::condition_variable condition;

    // One line for reports: id, name, priority and state.
    std::string describe() const;
};

}  // namespace zv
