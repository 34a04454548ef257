#pragma once
// The controller of the host build: the samples latched at each vblank from
// the back end's ControllerSource, and the sampling settings.
//
// Only the thread holding the CPU (or the clock, when nobody holds it) touches
// it, so it needs no lock of its own.
#include <array>
#include <cstdint>

#include "platform/InputSources.h"
#include "platform/console/ctrl.h"

namespace zv {

class Controller {
public:
    // How many past samples a read can return.
    static constexpr int kHistoryLength = 64;

    static Controller& instance();
    Controller();

    // Both return the previous setting. Sampling always follows the vblank;
    // the cycle is only recorded.
    int setSamplingCycle(int cycle);
    int setSamplingMode(int mode);

    // Called by the scheduler at every vblank with the back end's state and
    // the vblank's time. In digital mode the stick reads 128.
    void latch(const ControllerState& state, uint64_t time);

    // The latest min(count, samples taken) samples, oldest first, into
    // data[0..]; with `inverted` every button bit is flipped. Returns how many
    // were written. Before the first vblank there is one sample at rest.
    int copyLatest(CtrlData* data, int count, bool inverted) const;
    const CtrlData& latest() const;

    void reset() { *this = Controller(); }

private:
    std::array<CtrlData, kHistoryLength> m_history{};  // a ring; index = sample number % length
    uint64_t m_samples = 1;  // sample 0 is the rest state at time 0
    int m_mode = kCtrlModeDigital;
    int m_cycle = 0;
};

}  // namespace zv
