// FIXME: temporary, until the thread and controller services land on main;
// see PendingServices.h.
#include "support/PendingServices.h"

#include "platform/Scheduler.h"
#include "platform/ctrl.h"
#include "platform/threads.h"

namespace {

zv::ControllerSource* g_source = nullptr;
uint64_t g_latchedVblank = 0;
zv::ControllerState g_latched;
int g_mode = kCtrlModeDigital;

// Asks the source about every vblank up to now, in order, as the real
// controller latches them.
void latchUpToNow() {
    uint64_t now = zv::Scheduler::instance().now() / zv::kVblankPeriodMicroseconds;
    for (; g_latchedVblank < now; ++g_latchedVblank) g_latched = g_source ? g_source->sample(g_latchedVblank + 1) : zv::ControllerState();
}

}  // namespace

namespace zv::test {

void usePendingControllerSource(ControllerSource* source) {
    g_source = source;
    g_latchedVblank = zv::Scheduler::instance().now() / zv::kVblankPeriodMicroseconds;
    g_latched = ControllerState();
    g_mode = kCtrlModeDigital;
}

}  // namespace zv::test

extern "C" {

int sceKernelDelayThread(uint32_t microseconds) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.blockUntil(scheduler.now() + (microseconds ? microseconds : 1), zv::WaitReason::Delay);
    return 0;
}

int sceCtrlSetSamplingMode(int mode) {
    int previous = g_mode;
    g_mode = mode;
    return previous;
}

int sceCtrlPeekBufferNegative(CtrlData* data, int count) {
    if (count < 1) return 0;
    latchUpToNow();
    data[0] = CtrlData{};
    data[0].buttons = ~g_latched.buttons;
    bool analog = g_mode == kCtrlModeAnalog;
    data[0].stickX = analog ? g_latched.stickX : 128;
    data[0].stickY = analog ? g_latched.stickY : 128;
    return 1;
}
}
