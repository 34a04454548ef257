#pragma once
// A controller source for tests: the state is programmed by vblank number,
// and every vblank it was asked about is recorded.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/InputSources.h"

namespace zv::test {

class ProgrammableController : public ControllerSource {
public:
    // From vblank `first` on, until a later step, the controller reads `state`
    // (before the first step: nothing held, stick at rest).
    void holdFrom(uint64_t first, const ControllerState& state) { m_steps[first] = state; }

    ControllerState sample(uint64_t vblank) override;

    const std::vector<uint64_t>& sampledVblanks() const { return m_sampled; }

private:
    std::map<uint64_t, ControllerState> m_steps;
    std::vector<uint64_t> m_sampled;
};

}  // namespace zv::test
