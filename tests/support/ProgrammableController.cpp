/*
 * Answers each sample from the latest step at or before the vblank, recording every request.
 */
#include "support/ProgrammableController.h"

namespace zv::test {

ControllerState ProgrammableController::sample(uint64_t vblank) {
    m_sampled.push_back(vblank);
    auto step = m_steps.upper_bound(vblank);
    return step == m_steps.begin() ? ControllerState() : std::prev(step)->second;
}

}  // namespace zv::test
