#pragma once
// The one-CPU priority scheduler and the virtual clock.
//
// FIXME: this is the single-threaded first cut: blocking calls advance the
// virtual clock and return. The thread services, the ready queue, preemption
// and the vblank hand-off to the back end replace it.
#include <cstdint>

namespace zv {

// Microseconds between two vertical blanks (about 59.94 Hz).
constexpr uint64_t kVblankPeriodMicroseconds = 16683;

enum class WaitReason { Delay, Vblank, ControllerRead, GeSync, Sleep };

class Scheduler {
public:
    static Scheduler& instance();

    // The virtual clock in microseconds since the run started.
    uint64_t now() const { return m_now; }

    // Every platform call from a scheduled thread enters here first, so that a
    // thread of higher priority that has become ready takes the CPU.
    void platformCall() {}

    // Blocks the calling thread until the clock reaches `time`.
    void blockUntil(uint64_t time, WaitReason reason);
    // Blocks until the first vertical blank strictly after now.
    void waitForVblank();

    // Restarts the clock at 0. Tests only.
    void reset() { m_now = 0; }

private:
    void advanceTo(uint64_t time);
    uint64_t m_now = 0;
};

}  // namespace zv
