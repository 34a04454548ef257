// The kernel's thread services over the scheduler.
#include "platform/Scheduler.h"
#include "platform/console/threads.h"

extern "C" {

// The last two parameters are ignored; only name, entry, priority and stack size reach the
// scheduler, after platformCall as in each entry here.
int sceKernelCreateThread(const char* name, ThreadEntry entry, int priority, int stackSize, uint32_t, const void*) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.platformCall();
    return scheduler.createThread(name, entry, priority, stackSize);
}

int sceKernelStartThread(int threadId, uint32_t argumentLength, const void* argument) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.platformCall();
    return scheduler.startThread(threadId, argumentLength, argument);
}

int sceKernelDelayThread(uint32_t microseconds) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.requireScheduledThread("sceKernelDelayThread");
    scheduler.platformCall();
    // A zero delay is raised to one microsecond so the thread still blocks until a later virtual
    // time: at now = 1000, a delay of 0 wakes at 1001, a delay of 50 at 1050.
    scheduler.blockUntil(scheduler.now() + (microseconds > 0 ? microseconds : 1), zv::WaitReason::Delay);
    return 0;
}

int sceKernelSleepThread(void) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.requireScheduledThread("sceKernelSleepThread");
    scheduler.platformCall();
    scheduler.sleep();
    return 0;
}

int sceKernelWakeupThread(int threadId) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.platformCall();
    return scheduler.wakeup(threadId);
}

int sceKernelGetThreadId(void) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.platformCall();
    return scheduler.currentThreadId();
}

int sceKernelExitDeleteThread(int status) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.requireScheduledThread("sceKernelExitDeleteThread");
    scheduler.platformCall();
    scheduler.exitCurrentThread(status);
}

// Unlike the other entries, no platformCall is made here; the scheduled-thread check comes first,
// and exitRun ends the whole run rather than one thread.
void sceKernelExitGame(void) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.requireScheduledThread("sceKernelExitGame");
    scheduler.exitRun();
}
}
