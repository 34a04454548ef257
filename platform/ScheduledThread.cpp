/*
 * Builds the text of deadlock and state reports. A wait reason names the blocking platform call
 * behind it, and a thread's line joins its id, name, priority and state.
 */
#include "platform/ScheduledThread.h"

#include <utility>

namespace zv {

const char* describeWaitReason(WaitReason reason) {
    switch (reason) {
    case WaitReason::Delay: return "delayed (sceKernelDelayThread)";
    case WaitReason::Vblank: return "waiting for the vblank (sceDisplayWaitVblankStart)";
    case WaitReason::ControllerRead: return "reading the controller (sceCtrlReadBufferPositive)";
    case WaitReason::GeSync: return "waiting for the GE (sceGeListSync / sceGeDrawSync)";
    case WaitReason::Suspend: return "suspended until a button press (scePowerRequestSuspend)";
    }
    // Reached only by a value outside the listed reasons.
    return "waiting";
}

ScheduledThread::ScheduledThread(int id, std::string name, ThreadEntry entry, int priority, size_t stackBytes)
    : id(id), name(std::move(name)), entry(entry), priority(priority), stackBytes(stackBytes) {}

std::string ScheduledThread::describe() const {
    std::string line = "thread " + std::to_string(id) + " \"" + name + "\" (priority " + std::to_string(priority) + "): ";
    switch (state) {
    case ThreadState::Dormant: return line + "dormant";
    case ThreadState::Ready: return line + "ready";
    case ThreadState::Running: return line + "running";
    case ThreadState::Sleeping: return line + "sleeping (sceKernelSleepThread), no wake-up pending";
    case ThreadState::Waiting:
        // A waiting thread adds its wake time in virtual microseconds, giving for example: thread
        // 2 "main" (priority 32): delayed (sceKernelDelayThread) until 5000 us.
        return line + describeWaitReason(waitReason) + " until " + std::to_string(wakeTime) + " us";
    }
    return line;
}

}  // namespace zv
