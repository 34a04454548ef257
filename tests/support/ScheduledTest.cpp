/*
 * Runs test bodies as scheduled threads and resets the platform's singletons between tests.
 * runScheduled makes the scheduler finish once its first thread ends, starts the body's thread,
 * waits for the run to end, then puts the host's configuration back. initPixmora resets first,
 * then runs the library's start-up on such a thread.
 */
#include "support/ScheduledTest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pixmora.h"
#include "pixmora/state.h"
#include "platform/Controller.h"
#include "platform/DebugScreen.h"
#include "platform/Display.h"
#include "platform/MemoryPartition.h"
#include "platform/OnScreenKeyboard.h"
#include "platform/Power.h"
#include "platform/Scheduler.h"
#include "platform/SoftwareGe.h"

namespace zv::test {

namespace {

int runBody(uint32_t, void* argument) {
    // The argument block holds only the body's address; the body stays with the caller and
    // outlives the thread because runScheduled waits for the run to end.
    const auto* body = *static_cast<const std::function<void()>* const*>(argument);
    (*body)();
    return 0;
}

}  // namespace

void runScheduled(const std::function<void()>& body, int priority) {
    Scheduler& scheduler = Scheduler::instance();
    const SchedulerConfig hostConfig = scheduler.config();
    SchedulerConfig config = hostConfig;
    config.whenIdle = WhenIdle::FinishOnceFirstThreadEnded;
    scheduler.configure(config);
    const std::function<void()>* bodyAddress = &body;
    if (scheduler.start("test_body", runBody, priority, sizeof bodyAddress, &bodyAddress) < 0) {
        std::fprintf(stderr, "runScheduled: cannot start a thread of priority %d\n", priority);
        std::abort();
    }
    RunOutcome outcome = scheduler.waitForEnd();
    // Restored before the deadlock check, so a normal return leaves the scheduler configured as
    // the host had it.
    scheduler.configure(hostConfig);
    if (outcome.reason == RunOutcome::Reason::Deadlock) {
        // The report is on stderr already; the test cannot go on.
        std::fflush(nullptr);
        std::_Exit(exitCode(outcome.status));
    }
}

void resetPlatform(size_t arenaBytes) {
    MemoryPartition::user().reset(arenaBytes);
    std::memset(vramBase(), 0, kVramBytes);
    SoftwareGe::instance().reset();
    Display::instance().reset();
    Controller::instance().reset();
    Power::instance().reset();
    Scheduler::instance().reset();
    OnScreenKeyboard::instance().reset();
    resetDebugScreen();
}

void initPixmora() {
    resetPlatform();
    runScheduled([] {
        pixmora::moduleStart(0, nullptr);
        pxInit();
    });
}

}  // namespace zv::test
