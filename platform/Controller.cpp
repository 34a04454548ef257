/*
 * Keeps the host controller as a ring of samples, one latched per vblank, and serves the console's
 * control calls from it. Each exported call reports itself to the scheduler through platformCall
 * before reaching the single Controller instance. The blocking positive read also checks that it
 * runs on a scheduled thread and waits for a vblank before copying, while the negative peek copies
 * at once with every button bit flipped. Both setters swap the setting in with std::exchange and
 * return the old one.
 */
#include "platform/Controller.h"

#include <algorithm>
#include <utility>

#include "platform/Scheduler.h"

namespace zv {

namespace {

CtrlData restSample() {
    CtrlData sample{};
    sample.stickX = kCtrlStickRest;
    sample.stickY = kCtrlStickRest;
    return sample;
}

}  // namespace

Controller& Controller::instance() {
    static Controller controller;
    return controller;
}

int Controller::setSamplingCycle(int cycle) { return std::exchange(m_cycle, cycle); }

int Controller::setSamplingMode(int mode) { return std::exchange(m_mode, mode); }

void Controller::latch(const ControllerState& state, uint64_t time) {
    CtrlData sample = restSample();
    sample.timestamp = uint32_t(time);
    sample.buttons = state.buttons;
    if (m_mode == kCtrlModeAnalog) {
        sample.stickX = state.stickX;
        sample.stickY = state.stickY;
    }
    // m_samples starts at 1, so the first latch fills slot 1 after the rest sample in slot 0; the
    // 64th sample wraps to slot 0.
    m_history[m_samples % kHistoryLength] = sample;
    ++m_samples;
}

Controller::Controller() { m_history[0] = restSample(); }

// m_samples never drops below 1, so the index never underflows.
const CtrlData& Controller::latest() const { return m_history[(m_samples - 1) % kHistoryLength]; }

int Controller::copyLatest(CtrlData* data, int count, bool inverted) const {
    int available = int(std::min<uint64_t>(m_samples, kHistoryLength));
    // A negative count copies nothing. At most the 64 samples still in the ring are counted as
    // available.
    int copied = std::clamp(count, 0, available);
    for (int i = 0; i < copied; ++i) {
        // With m_samples 5 and copied 3, this reads slots 2, 3 and 4, oldest first.
        data[i] = m_history[(m_samples - uint64_t(copied - i)) % kHistoryLength];
        if (inverted) data[i].buttons = ~data[i].buttons;
    }
    return copied;
}

}  // namespace zv

extern "C" {

int sceCtrlSetSamplingCycle(int cycle) {
    zv::Scheduler::instance().platformCall();
    return zv::Controller::instance().setSamplingCycle(cycle);
}

int sceCtrlSetSamplingMode(int mode) {
    zv::Scheduler::instance().platformCall();
    return zv::Controller::instance().setSamplingMode(mode);
}

int sceCtrlReadBufferPositive(CtrlData* data, int count) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.requireScheduledThread("sceCtrlReadBufferPositive");
    scheduler.platformCall();
    scheduler.waitForVblank(zv::WaitReason::ControllerRead);
    // The clock stands still while this thread is ready, so the latest sample
    // is the one of the vblank that woke it.
    return zv::Controller::instance().copyLatest(data, count, false);
}

int sceCtrlPeekBufferNegative(CtrlData* data, int count) {
    zv::Scheduler::instance().platformCall();
    return zv::Controller::instance().copyLatest(data, count, true);
}
}
