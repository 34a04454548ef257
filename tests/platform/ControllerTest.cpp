// The controller: reads wait for the next vblank and return its sample, peeks
// return the latest sample inverted at once, and the sampling settings.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Scheduler.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "platform/console/threads.h"
#include "support/ProgrammableController.h"
#include "support/ScheduledTest.h"

namespace {

using zv::test::runScheduled;

// Length of a vblank period; the n-th vblank falls at time n * kPeriod.
constexpr uint64_t kPeriod = zv::kVblankPeriodMicroseconds;

// The scheduler's clock, in the same units as kPeriod.
uint64_t now() { return zv::Scheduler::instance().now(); }

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zv::test::resetPlatform();
        // Points the scheduler at this fixture's controller, so the controller must live as long
        // as the test.
        zv::Scheduler::instance().configure({.controller = &controller});
        // The sample at vblank 1 holds Cross with stick (10, 250). From vblank 2 on, samples hold
        // Circle and Left with stick (200, 30).
        controller.holdFrom(1, {kCtrlCross, 10, 250});
        controller.holdFrom(2, {kCtrlCircle | kCtrlLeft, 200, 30});
    }

    zv::test::ProgrammableController controller;
};

TEST_F(ControllerTest, TimeRule_ReadBlocksToTheNextVblankAndReturnsItsSample) {
    struct Read {
        uint64_t returnedAt;
        CtrlData data;
        int count;
    };
    std::vector<Read> reads;
    runScheduled([&] {
        // Analog mode is needed for the stick values to come from the sample; in digital mode they
        // read 128.
        sceCtrlSetSamplingMode(kCtrlModeAnalog);
        for (uint32_t pause : {0u, 100u}) {
            sceKernelDelayThread(pause);
            Read read{};
            // The count of samples written, 1 here.
            read.count = sceCtrlReadBufferPositive(&read.data, 1);
            read.returnedAt = now();
            reads.push_back(read);
        }
    });
    ASSERT_EQ(reads.size(), 2u);
    // Called at 1 (after the smallest delay): the first vblank, with Cross.
    EXPECT_EQ(reads[0].count, 1);
    EXPECT_EQ(reads[0].returnedAt, kPeriod);
    EXPECT_EQ(reads[0].data.timestamp, kPeriod);
    EXPECT_EQ(reads[0].data.buttons, uint32_t(kCtrlCross));
    EXPECT_EQ(reads[0].data.stickX, 10);
    EXPECT_EQ(reads[0].data.stickY, 250);
    // Called at 16,783: the second vblank.
    EXPECT_EQ(reads[1].returnedAt, 2 * kPeriod);
    EXPECT_EQ(reads[1].data.buttons, uint32_t(kCtrlCircle | kCtrlLeft));
    EXPECT_EQ(reads[1].data.stickX, 200);
    EXPECT_EQ(reads[1].data.stickY, 30);
}

TEST_F(ControllerTest, TimeRule_PeekReturnsTheLatestSampleInvertedWithoutWaiting) {
    CtrlData beforeAnyVblank{}, afterFirst{};
    uint64_t peekedAt = 0;
    runScheduled([&] {
        sceCtrlSetSamplingMode(kCtrlModeAnalog);
        sceCtrlPeekBufferNegative(&beforeAnyVblank, 1);
        // Waits until vblank 1 at kPeriod; the delay that follows puts the peek at kPeriod + 500.
        sceDisplayWaitVblankStart();
        sceKernelDelayThread(500);
        peekedAt = now();
        sceCtrlPeekBufferNegative(&afterFirst, 1);
        EXPECT_EQ(now(), peekedAt) << "a peek does not wait";
    });
    // A negative peek inverts the buttons, so "nothing held" reads as all bits set; the stick
    // reads 128 at rest.
    EXPECT_EQ(beforeAnyVblank.buttons, 0xFFFFFFFFu) << "nothing held before the first sample";
    EXPECT_EQ(beforeAnyVblank.stickX, 128);
    EXPECT_EQ(beforeAnyVblank.stickY, 128);
    EXPECT_EQ(peekedAt, kPeriod + 500);
    // The sample is still the one from vblank 1 (timestamp kPeriod), with Cross's bit cleared.
    EXPECT_EQ(afterFirst.buttons, ~uint32_t(kCtrlCross));
    EXPECT_EQ(afterFirst.timestamp, kPeriod);
    EXPECT_EQ(afterFirst.stickX, 10);
}

TEST_F(ControllerTest, DigitalModeReadsTheStickAtRest) {
    CtrlData data{};
    // No mode is set, so the default digital mode gives the buttons while the stick stays at 128.
    runScheduled([&] { sceCtrlReadBufferPositive(&data, 1); });
    EXPECT_EQ(data.buttons, uint32_t(kCtrlCross));
    EXPECT_EQ(data.stickX, 128);
    EXPECT_EQ(data.stickY, 128);
}

TEST_F(ControllerTest, SamplingSettingsReturnThePreviousOnes) {
    std::vector<int> results;
    runScheduled([&] {
        // Each setter returns the previous setting: the cycle starts at 0, so both cycle calls
        // return 0.
        results.push_back(sceCtrlSetSamplingCycle(0));
        results.push_back(sceCtrlSetSamplingCycle(5000));
        // The mode starts digital, so switching to analog returns digital, and switching back
        // returns analog.
        results.push_back(sceCtrlSetSamplingMode(kCtrlModeAnalog));
        results.push_back(sceCtrlSetSamplingMode(kCtrlModeDigital));
    });
    EXPECT_EQ(results, (std::vector<int>{0, 0, kCtrlModeDigital, kCtrlModeAnalog}));
}

TEST_F(ControllerTest, ReadOfSeveralSamplesGivesTheLatestOldestFirst) {
    CtrlData data[3]{};
    int count = 0, none = -1;
    runScheduled([&] {
        // Delays until just past 3 * kPeriod, so the read below blocks until vblank 4.
        sceKernelDelayThread(3 * kPeriod);
        count = sceCtrlReadBufferPositive(data, 3);
        // A count of 0 writes nothing and returns 0.
        none = sceCtrlPeekBufferNegative(data, 0);
    });
    EXPECT_EQ(count, 3);
    EXPECT_EQ(none, 0);
    // The three latest samples are from vblanks 2, 3 and 4, oldest first.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(data[i].timestamp, (i + 2) * kPeriod) << i;
}

}  // namespace
