// Power: the clock request is recorded, suspend blanks the screen until a new
// button press while the other threads go on, standby ends the run.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Display.h"
#include "platform/InputSources.h"
#include "platform/Power.h"
#include "platform/Scheduler.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "platform/console/power.h"
#include "platform/console/threads.h"
#include "support/ProgrammableController.h"
#include "support/ScheduledTest.h"
#include "support/TestThreads.h"

namespace {

using zv::test::runScheduled;

constexpr uint64_t kPeriod = zv::kVblankPeriodMicroseconds;
constexpr uint32_t kRed = 0xFF0000FF;

uint64_t now() { return zv::Scheduler::instance().now(); }

// Collects the top-left pixel of each presented frame. The first presented frame is vblank 1,
// hence index = vblank - 1.
struct TopLeftPixels : zv::FrameSink {
    std::vector<uint32_t> pixels;  // index = vblank - 1
    void presentFrame(const zv::ShownFrame& frame, uint64_t) override { pixels.push_back(frame.copy().at(0, 0)); }
};

class PowerTest : public ::testing::Test {
protected:
    // Fresh scheduler and devices for each test, so virtual time starts at 0.
    void SetUp() override { zv::test::resetPlatform(); }
    zv::test::TestThreads threads;
};

TEST_F(PowerTest, ClockFrequencyRequestIsRecorded) {
    int result = -1;
    // Nothing is recorded until `scePowerSetClockFrequency` is called. The three values are then
    // kept exactly as given.
    EXPECT_FALSE(zv::Power::instance().clockRequest());
    runScheduled([&] { result = scePowerSetClockFrequency(333, 333, 166); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(zv::Power::instance().clockRequest(), (zv::ClockRequest{333, 333, 166}));
}

// Timeline: Cross down at vblanks 1-3, up at 4-5, Circle at 6. Cross is already held when suspend
// begins, so it does not resume; only the new Circle press does.
TEST_F(PowerTest, SuspendBlanksTheScreenUntilANewButtonPressWhileOtherThreadsGoOn) {
    zv::test::ProgrammableController controller;
    controller.holdFrom(1, {kCtrlCross});   // the click that chose suspend, held
    controller.holdFrom(4, {});             // released
    controller.holdFrom(6, {kCtrlCircle});  // a new press
    TopLeftPixels frames;
    zv::Scheduler::instance().configure({.controller = &controller, .frames = &frames});
    auto* vram = reinterpret_cast<uint32_t*>(zv::vramBase());
    vram[0] = kRed;
    uint64_t resumedAt = 0;
    int otherPasses = 0;
    bool resumed = false;
    runScheduled(
        [&] {
            sceDisplaySetFrameBuf(vram, 512, kDisplayPixelFormat8888, kDisplaySyncImmediate);
            // Priority 40 runs while the suspended thread waits. Each pass costs 1000 us of
            // virtual time.
            threads.spawn("other", 40, [&] {
                while (!resumed) {
                    ++otherPasses;
                    sceKernelDelayThread(1000);
                }
            });
            sceDisplayWaitVblankStart();  // vblank 1: Cross is down
            // Returns only at the resume. Frames stay black meanwhile.
            EXPECT_EQ(scePowerRequestSuspend(), 0);
            resumedAt = now();
            resumed = true;
            // One more vblank so the restored frame is presented as entry 7.
            sceDisplayWaitVblankStart();
        },
        20);
    EXPECT_EQ(resumedAt, 6 * kPeriod);
    // Vblank 1 shows red, vblanks 2-6 (five frames) are black, and vblank 7 is red again.
    std::vector<uint32_t> expected = {kRed, 0, 0, 0, 0, 0, kRed};
    EXPECT_EQ(frames.pixels, expected) << "black from the suspend to the vblank of the press";
    // The suspend lasted from vblank 1 to 6, five periods. At one pass per 1000 us, the other
    // thread managed at least 5 * kPeriod / 1000 passes.
    EXPECT_GE(otherPasses, int(5 * kPeriod / 1000)) << "the other thread ran during the suspend";
}

TEST_F(PowerTest, StandbyEndsTheRunCleanly) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    bool returned = false;
    // `startRun` runs the thread on the scheduler while this host thread waits in `waitForEnd`.
    // Standby never returns to its caller, so `returned` stays false.
    threads.startRun("leaver", 20, [&] {
        scePowerRequestStandby();
        returned = true;
    });
    zv::RunOutcome outcome = scheduler.waitForEnd();
    EXPECT_EQ(outcome.reason, zv::RunOutcome::Reason::Exit);
    EXPECT_EQ(outcome.status, zv::ExitStatus::Success);
    EXPECT_FALSE(returned);
}

}  // namespace
