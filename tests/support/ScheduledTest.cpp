#include "support/ScheduledTest.h"

#include <cstring>

#include "pixmora.h"
#include "pixmora/state.h"
#include "platform/Display.h"
#include "platform/MemoryPartition.h"
#include "platform/OnScreenKeyboard.h"
#include "platform/Scheduler.h"
#include "platform/SoftwareGe.h"

namespace zv::test {

// FIXME: runs the body on the calling thread until the scheduler takes threads.
void runScheduled(const std::function<void()>& body, int) { body(); }

void resetPlatform(size_t arenaBytes) {
    MemoryPartition::user().reset(arenaBytes);
    std::memset(vramBase(), 0, kVramBytes);
    SoftwareGe::instance().reset();
    Display::instance().reset();
    Scheduler::instance().reset();
    OnScreenKeyboard::instance().reset();
}

void initPixmora() {
    resetPlatform();
    runScheduled([] {
        pixmora::moduleStart(0, nullptr);
        pxInit();
    });
}

}  // namespace zv::test
