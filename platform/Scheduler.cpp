#include "platform/Scheduler.h"

#include "platform/Display.h"

namespace zv {

Scheduler& Scheduler::instance() {
    static Scheduler scheduler;
    return scheduler;
}

void Scheduler::advanceTo(uint64_t time) {
    if (time <= m_now) return;
    uint64_t nextVblank = (m_now / kVblankPeriodMicroseconds + 1) * kVblankPeriodMicroseconds;
    for (; nextVblank <= time; nextVblank += kVblankPeriodMicroseconds) Display::instance().onVblank();
    m_now = time;
}

void Scheduler::blockUntil(uint64_t time, WaitReason) { advanceTo(time); }

void Scheduler::waitForVblank() {
    advanceTo((m_now / kVblankPeriodMicroseconds + 1) * kVblankPeriodMicroseconds);
}

}  // namespace zv
