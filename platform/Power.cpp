/*
 * Power services behind the scePower* calls. A clock request is only recorded. Suspend blanks the
 * display and blocks on vblanks until a fresh button press. Standby ends the scheduler's run.
 */
#include "platform/Power.h"

#include "platform/Controller.h"
#include "platform/Display.h"
#include "platform/Scheduler.h"
#include "platform/console/power.h"
#include "platform/console/threads.h"

namespace zv {

Power& Power::instance() {
    static Power power;
    return power;
}

// Any values are accepted and 0 is returned; nothing checks them, and only clockRequest() reads
// them back.
int Power::setClockFrequency(const ClockRequest& request) {
    m_clockRequest = request;
    return 0;
}

void Power::suspend() {
    Display::instance().setBlanked(true);
    uint32_t held = Controller::instance().latest().buttons;
    for (;;) {
        Scheduler::instance().waitForVblank(WaitReason::Suspend);
        uint32_t buttons = Controller::instance().latest().buttons;
        // The check compares with the previous sample, not the first one: once a held button is
        // released it drops out of held, so pressing it again breaks the loop.
        if (buttons & ~held) break;
        held = buttons;
    }
    Display::instance().setBlanked(false);
}

}  // namespace zv

extern "C" {

int scePowerSetClockFrequency(int pllFrequency, int cpuFrequency, int busFrequency) {
    // Passing through the scheduler first lets a better-priority ready thread take the CPU before
    // the call acts.
    zv::Scheduler::instance().platformCall();
    return zv::Power::instance().setClockFrequency({pllFrequency, cpuFrequency, busFrequency});
}

int scePowerRequestSuspend(void) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.requireScheduledThread("scePowerRequestSuspend");
    scheduler.platformCall();
    zv::Power::instance().suspend();
    return 0;
}

int scePowerRequestStandby(void) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.requireScheduledThread("scePowerRequestStandby");
    // exitRun ends the run and parks this thread for good, so the call does not come back.
    scheduler.exitRun();
}
}
