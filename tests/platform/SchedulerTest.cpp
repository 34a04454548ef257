// The one-CPU scheduler: the ready queue's order, preemption only at platform
// calls, each rule of virtual time, deadlock and exit, thread services, and a
// multi-thread scenario that must give the same trace in every run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Display.h"
#include "platform/GeKit.h"
#include "platform/InputSources.h"
#include "platform/Rtc.h"
#include "platform/Scheduler.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "platform/console/ge.h"
#include "platform/console/power.h"
#include "platform/console/rtc.h"
#include "platform/console/threads.h"
#include "support/ProgrammableController.h"
#include "support/ScheduledTest.h"
#include "support/TestThreads.h"

namespace {

using zv::test::runScheduled;
using Trace = std::vector<std::string>;

// One vblank period in microseconds of virtual time; every vblank falls on a multiple of it.
constexpr uint64_t kPeriod = zv::kVblankPeriodMicroseconds;

uint64_t now() { return zv::Scheduler::instance().now(); }

// Volatile so the busy loops below are not optimised away.
volatile int g_busyWork = 0;

// Tags an event with the virtual clock, e.g. "c at 300".
std::string at(const char* event) { return std::string(event) + " at " + std::to_string(now()); }

// A list that clears the 480 x 272 draw buffer, and the wait for it.
void drawClearList() {
    // Static so the list stays valid after the function returns.
    alignas(16) static uint32_t list[256];
    geListStart(list);
    geSetDrawTarget(0x88000, 512);
    // Inclusive corners, 480 x 272 pixels.
    geSetRegion(0, 0, 479, 271);
    geSetClearColour(0xFF204060);
    geClear(kGeClearColour);
    geListFinish();
    // Blocks the calling thread for the list's cost in virtual time while other threads run.
    geWaitDrawing();
}
// One unit plus one per 256 pixels, rounded up: 480 * 272 = 130560 pixels gives 510, so 511 us.
constexpr uint64_t kClearListCost = 1 + (480 * 272 + 255) / 256;

// Records every frame the scheduler presents: its vblank, the clock then, and
// the top-left pixel.
struct FrameLog : zv::FrameSink {
    // Pairs of (vblank number, virtual clock when presented).
    std::vector<std::pair<uint64_t, uint64_t>> vblanks;
    std::vector<uint32_t> topLeftPixels;
    void presentFrame(const zv::ShownFrame& frame, uint64_t vblank) override {
        vblanks.emplace_back(vblank, now());
        topLeftPixels.push_back(frame.copy().at(0, 0));
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zv::test::resetPlatform();
        // Each test draws through the GE state that `geInit` resets.
        geInit();
    }

    zv::test::TestThreads threads;
    Trace trace;
};

using SchedulerDeathTest = SchedulerTest;

// ---- The ready queue ----

TEST_F(SchedulerTest, ReadyThreadsRunByPriorityNumberThenInArrivalOrder) {
    struct Start {
        const char* name;
        int priority;
    };
    const Start starts[] = {{"a20", 20}, {"b10", 10}, {"c20", 20}, {"d10", 10}, {"e30", 30}, {"f20", 20}};
    // The body runs at priority 1, above every spawned thread, so none preempts it. The order
    // after it ends is lower number first, then spawn order: b10, d10, a20, c20, f20, e30.
    runScheduled(
        [&] {
            for (const Start& start : starts)
                threads.spawn(start.name, start.priority, [this, name = start.name] { trace.push_back(name); });
            trace.push_back("starter");
        },
        1);
    EXPECT_EQ(trace, (Trace{"starter", "b10", "d10", "a20", "c20", "f20", "e30"}));
}

TEST_F(SchedulerTest, PreemptedThreadGoesBackToTheHeadOfItsQueue) {
    // The sleeper (10) sleeps, then first (20) wakes it and is preempted inside that call. Once
    // the sleeper ends, first resumes ahead of second, though second was ready longer.
    runScheduled(
        [&] {
            int sleeper = threads.spawn("sleeper", 10, [this] {
                trace.push_back("sleeper sleeps");
                sceKernelSleepThread();
                trace.push_back("sleeper woke");
            });
            threads.spawn("first", 20, [this, sleeper] {
                trace.push_back("first wakes the sleeper");
                sceKernelWakeupThread(sleeper);
                trace.push_back("first goes on");
            });
            threads.spawn("second", 20, [this] { trace.push_back("second"); });
        },
        1);
    EXPECT_EQ(trace, (Trace{"sleeper sleeps", "first wakes the sleeper", "sleeper woke", "first goes on", "second"}));
}

TEST_F(SchedulerTest, WokenThreadQueuesBehindTheReadyThreadsOfItsPriority) {
    // Waking a thread of equal priority does not preempt the waker. p joins the tail of priority
    // 20 behind r.
    runScheduled(
        [&] {
            int p = threads.spawn("p", 20, [this] {
                trace.push_back("p sleeps");
                sceKernelSleepThread();
                trace.push_back("p woke");
            });
            threads.spawn("q", 20, [this, p] {
                trace.push_back("q wakes p");
                sceKernelWakeupThread(p);
                trace.push_back("q goes on");
            });
            threads.spawn("r", 20, [this] { trace.push_back("r"); });
        },
        1);
    EXPECT_EQ(trace, (Trace{"p sleeps", "q wakes p", "q goes on", "r", "p woke"}));
}

TEST_F(SchedulerTest, ThreadsDueAtTheSameTimeWakeInTheOrderTheyBlocked) {
    // All three are due at 300. c and b blocked for it at time 0, while a blocked for it only at
    // 100 after its first delay, so the order is c, b, a.
    runScheduled(
        [&] {
            // c blocks first with the longest delay; all three are due at 300.
            threads.spawn("c", 20, [this] {
                sceKernelDelayThread(300);
                trace.push_back(at("c"));
            });
            threads.spawn("a", 20, [this] {
                sceKernelDelayThread(100);
                sceKernelDelayThread(200);
                trace.push_back(at("a"));
            });
            threads.spawn("b", 20, [this] {
                sceKernelDelayThread(300);
                trace.push_back(at("b"));
            });
        },
        1);
    EXPECT_EQ(trace, (Trace{"c at 300", "b at 300", "a at 300"}));
}

// ---- Preemption ----

TEST_F(SchedulerTest, StartingAHigherPriorityThreadGivesItTheCpuInsideTheCall) {
    // The body runs at priority 30. Starting a priority-10 thread switches to it before `start`
    // returns.
    runScheduled(
        [&] {
            int id = threads.create("high", 10, [this] { trace.push_back("high runs"); });
            trace.push_back("created");
            threads.start(id);
            trace.push_back("start returned");
        },
        30);
    EXPECT_EQ(trace, (Trace{"created", "high runs", "start returned"}));
}

// A host thread may wake a scheduled thread, but the switch is deferred until the running thread's
// next platform call.
TEST_F(SchedulerTest, HostWakeupPreemptsTheRunningThreadAtItsNextPlatformCall) {
    volatile bool betweenCalls = false;
    bool highRan = false, highSawWorkInProgress = false;
    int passes = 0;
    runScheduled(
        [&] {
            int high = threads.spawn("high", 10, [&] {
                sceKernelSleepThread();
                highSawWorkInProgress = betweenCalls;
                highRan = true;
            });
            // The high thread ran at its start and sleeps; a host thread wakes
            // it while this one works between platform calls.
            std::thread host([high] { sceKernelWakeupThread(high); });
            while (!highRan) {
                betweenCalls = true;
                ++passes;
                for (int i = 0; i < 1000; ++i) g_busyWork = i;
                betweenCalls = false;
                // This call is the only point where the body can be switched out, so
                // `betweenCalls` is false whenever high runs.
                sceKernelGetThreadId();
            }
            host.join();
        },
        30);
    EXPECT_TRUE(highRan);
    EXPECT_FALSE(highSawWorkInProgress) << "a thread is only switched at its platform calls";
    EXPECT_GE(passes, 1);
}

TEST_F(SchedulerTest, ThreadThatOnlyDrawsDoesNotDelayAHigherPriorityWakeUp) {
    // The drawer (30) lists back to back while the body (15) sleeps 100000 us. 195 lists end by
    // 99645, and the 196th is still running at 100000. Because the wake-up takes the CPU, `stop`
    // is set before that list ends, and it is the last one.
    constexpr uint32_t kDelay = 100000;
    bool stop = false;
    int listsDrawn = 0, listsAtWakeUp = 0;
    uint64_t listCost = 0, wokeAt = 0;
    runScheduled(
        [&] {
            threads.spawn(
                "user_loading_thread", 30,
                [&] {
                    while (!stop) {
                        uint64_t before = now();
                        drawClearList();
                        listCost = now() - before;
                        ++listsDrawn;
                    }
                },
                4096);
            sceKernelDelayThread(kDelay);
            wokeAt = now();
            listsAtWakeUp = listsDrawn;
            stop = true;
        },
        15);
    EXPECT_EQ(wokeAt, kDelay);
    EXPECT_EQ(listCost, kClearListCost);
    EXPECT_EQ(uint64_t(listsAtWakeUp), (kDelay - 1) / kClearListCost) << "the drawing went on during the delay";
    EXPECT_EQ(listsDrawn, listsAtWakeUp + 1) << "the list in progress at the wake-up ended after it";
}

// ---- The rules of virtual time, one test each ----

std::string format(const RtcDateTime& time) {
    // Fixed-width text so whole date-times compare as strings.
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%06u", time.year, time.month, time.day, time.hour,
                  time.minute, time.second, time.microsecond);
    return text;
}

TEST_F(SchedulerTest, TimeRule_ClockStartsAtZeroAndTheRealTimeClockReadsStartPlusClock) {
    RtcDateTime start{};
    ASSERT_TRUE(zv::parseRtcDateTime("2024-02-29 23:59:59", &start));
    // Sets the real-time clock's start one second before the end of a leap day.
    zv::setRtcStart(start);
    uint64_t clockAtStart = 1, tickBefore = 0, tickAfter = 0;
    RtcDateTime before{}, after{};
    runScheduled([&] {
        clockAtStart = now();
        sceRtcGetCurrentTick(&tickBefore);
        sceRtcGetCurrentClockLocalTime(&before);
        // Ticks count microseconds. 1.5 s later the local time has rolled into the next month,
        // half a second past midnight.
        sceKernelDelayThread(1500000);
        sceRtcGetCurrentTick(&tickAfter);
        sceRtcGetCurrentClockLocalTime(&after);
    });
    EXPECT_EQ(clockAtStart, 0u);
    EXPECT_EQ(tickAfter - tickBefore, 1500000u);
    EXPECT_EQ(format(before), "2024-02-29 23:59:59.000000");
    EXPECT_EQ(format(after), "2024-03-01 00:00:00.500000");
}

TEST_F(SchedulerTest, TimeRule_VblankAtEveryMultipleOfThePeriodSwitchesSamplesAndPresents) {
    FrameLog frames;
    zv::test::ProgrammableController controller;
    // Wires the scheduler to this controller and frame sink; both are driven only at vblanks.
    zv::Scheduler::instance().configure({.controller = &controller, .frames = &frames});
    auto* vram = reinterpret_cast<uint32_t*>(zv::vramBase());
    vram[0] = 0xFF0000FF;
    runScheduled([&] {
        // NextFrame sync: the buffer is pending until vblank 1 and shown from there on.
        sceDisplaySetFrameBuf(vram, 512, kDisplayPixelFormat8888, kDisplaySyncNextFrame);
        // Three periods plus 5 us cross vblanks 1, 2 and 3. At each one the controller is sampled
        // and a frame presented at exactly n * kPeriod.
        sceKernelDelayThread(3 * kPeriod + 5);
    });
    using Vblanks = std::vector<std::pair<uint64_t, uint64_t>>;
    EXPECT_EQ(frames.vblanks, (Vblanks{{1, kPeriod}, {2, 2 * kPeriod}, {3, 3 * kPeriod}}));
    EXPECT_EQ(controller.sampledVblanks(), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(frames.topLeftPixels, (std::vector<uint32_t>(3, 0xFF0000FF)))
        << "the pending buffer is shown from the first vblank on, and copied after the switch";
    EXPECT_EQ(now(), 3 * kPeriod + 5);
}

TEST_F(SchedulerTest, TimeRule_VblankWaitReturnsAtTheFirstVblankStrictlyAfterNow) {
    struct Case {
        uint64_t calledAt, returnsAt;
    };
    const Case cases[] = {{0, kPeriod}, {kPeriod, 2 * kPeriod}, {2 * kPeriod + 1, 3 * kPeriod},
                          {4 * kPeriod - 1, 4 * kPeriod}};
    std::vector<uint64_t> returns;
    runScheduled([&] {
        for (const Case& c : cases) {
            // Moves the body's clock straight to `calledAt` before waiting.
            zv::Scheduler::instance().blockUntil(c.calledAt, zv::WaitReason::Delay);
            // Returns at the next multiple strictly after now. Called exactly at kPeriod it
            // returns at 2 * kPeriod, not at once.
            sceDisplayWaitVblankStart();
            returns.push_back(now());
        }
    });
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(returns.at(i), cases[i].returnsAt) << "called at " << cases[i].calledAt;
}

TEST_F(SchedulerTest, TimeRule_DelayWakesAfterTheLargerOfTheDelayAndOneMicrosecond) {
    struct Case {
        uint32_t delay;
        uint64_t slept;
    };
    // A delay of 0 still sleeps 1 us, so time always advances. Other delays are exact.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {uint32_t(kPeriod), kPeriod}, {1000001, 1000001}};
    std::vector<uint64_t> slept;
    runScheduled([&] {
        for (const Case& c : cases) {
            uint64_t before = now();
            sceKernelDelayThread(c.delay);
            slept.push_back(now() - before);
        }
    });
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(slept.at(i), cases[i].slept) << "delay " << cases[i].delay;
}

TEST_F(SchedulerTest, TimeRule_GeSyncBlocksForTheListCostWhileOtherThreadsRun) {
    runScheduled(
        [&] {
            // The body (20) blocks on its GE sync, so other (40) runs at 0, delays 1 us, and runs
            // again at 1. The body resumes when the list's 511 us are done.
            threads.spawn("other", 40, [this] {
                trace.push_back(at("other"));
                sceKernelDelayThread(1);
                trace.push_back(at("other"));
            });
            drawClearList();
            trace.push_back(at("synced"));
        },
        20);
    EXPECT_EQ(trace, (Trace{"other at 0", "other at 1", "synced at " + std::to_string(kClearListCost)}));
}

TEST_F(SchedulerTest, TimeRule_WithNothingReadyTheClockJumpsToTheNextWakeUp) {
    zv::test::ProgrammableController controller;
    // With nothing ready the clock jumps to the next wake-up instead of spinning. Vblanks passed
    // on the way are still run, so the controller is sampled 60000000 / kPeriod times.
    zv::Scheduler::instance().configure({.controller = &controller});
    constexpr uint32_t kMinute = 60000000;
    runScheduled([&] { sceKernelDelayThread(kMinute); });
    EXPECT_EQ(now(), kMinute);
    EXPECT_EQ(controller.sampledVblanks().size(), kMinute / kPeriod) << "every vblank on the way still happened";
}

TEST_F(SchedulerTest, TimeRule_PacedClockNeverRunsAheadOfTheWallClock) {
    using std::chrono::steady_clock;
    // WallClock pacing holds virtual time back so it never passes the real time elapsed since the
    // run began.
    zv::Scheduler::instance().configure({.pacing = zv::Pacing::WallClock});
    struct Reading {
        uint64_t clock;
        int64_t wallMicroseconds;
    };
    std::vector<Reading> readings;
    auto wallStart = steady_clock::now();
    auto read = [&] {
        auto wall = std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() - wallStart);
        readings.push_back({now(), wall.count()});
    };
    runScheduled([&] {
        for (int i = 0; i < 3; ++i) {
            sceDisplayWaitVblankStart();
            read();
        }
        sceKernelDelayThread(20000);
        read();
    });
    ASSERT_EQ(readings.size(), 4u);
    EXPECT_EQ(readings.back().clock, 3 * kPeriod + 20000);
    for (const Reading& reading : readings) EXPECT_GE(reading.wallMicroseconds, int64_t(reading.clock));
}

// A whole run through the host API that ends in a deadlock; exits with its status.
[[noreturn]] void runIntoDeadlock() {
    // Builds a run with no thread able to proceed. The sleeper (20) runs and sleeps inside first's
    // spawn, idle is created but never started, and first sleeps. The scheduler reports a deadlock
    // at 0 us and `waitForEnd` returns its status.
    zv::test::TestThreads threads;
    threads.startRun("first", 30, [&] {
        threads.spawn("sleeper", 20, [] { sceKernelSleepThread(); });
        threads.create("idle", 40, [] {});
        sceKernelSleepThread();
    });
    std::exit(zv::exitCode(zv::Scheduler::instance().waitForEnd().status));
}

TEST_F(SchedulerDeathTest, TimeRule_DeadlockStopsTheRunWithAReportOfEveryThread) {
    // "threadsafe" makes the death-test child re-execute the test binary instead of forking, so
    // the child starts its scheduler threads itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runIntoDeadlock(), testing::ExitedWithCode(zv::exitCode(zv::ExitStatus::Deadlock)),
                "deadlock at 0 us.*"
                "thread 1 \"first\" \\(priority 30\\): sleeping.*"
                "thread 2 \"sleeper\" \\(priority 20\\): sleeping.*"
                "thread 3 \"idle\" \\(priority 40\\): dormant");
}

TEST_F(SchedulerDeathTest, TestBodyThatCanNeverGoOnStopsTheTestWithTheReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body's default priority is 32 and its thread is named test_body.
    EXPECT_EXIT(runScheduled([] { sceKernelSleepThread(); }),
                testing::ExitedWithCode(zv::exitCode(zv::ExitStatus::Deadlock)),
                "thread 1 \"test_body\" \\(priority 32\\): sleeping");
}

TEST_F(SchedulerTest, TimeRule_ExitFromAnyThreadEndsTheRunWithStatusZeroAfterTheExitHooks) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.addExitHook([this] { trace.push_back(at("hook")); });
    ASSERT_GT(threads.startRun("user_main", 15,
                               [&] {
                                   // leaver (40) first runs when main (15) blocks in its first
                                   // delay at 0. It exits at once, so main's wake-up at 1000 never
                                   // comes and only the hook follows.
                                   threads.spawn("leaver", 40, [this] {
                                       trace.push_back(at("leaver exits"));
                                       sceKernelExitGame();
                                   });
                                   for (;;) {
                                       sceKernelDelayThread(1000);
                                       trace.push_back(at("main"));
                                   }
                               }),
              0);
    zv::RunOutcome outcome = scheduler.waitForEnd();
    EXPECT_EQ(outcome.reason, zv::RunOutcome::Reason::Exit);
    EXPECT_EQ(outcome.status, zv::ExitStatus::Success);
    EXPECT_EQ(trace, (Trace{"leaver exits at 0", "hook at 0"})) << "nothing runs after the exit";
}

// A failure (a call through an unresolved import) ends the run like an exit,
// hooks and all, but with its own status; a plain exit does not hide it.
TEST_F(SchedulerTest, ExitWithAStatusEndsTheRunWithThatStatusAfterTheExitHooks) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.addExitHook([this] { trace.push_back(at("hook")); });
    ASSERT_GT(threads.startRun("user_main", 15,
                               [&] {
                                   threads.spawn("failing", 40, [this, &scheduler] {
                                       trace.push_back(at("failing stops"));
                                       // A plain exit request comes first, and the later `exitRun`
                                       // status still wins in the outcome.
                                       scheduler.requestExit();
                                       scheduler.exitRun(zv::ExitStatus::UnresolvedImport);
                                   });
                                   for (;;) sceKernelDelayThread(1000);
                               }),
              0);
    zv::RunOutcome outcome = scheduler.waitForEnd();
    EXPECT_EQ(outcome.reason, zv::RunOutcome::Reason::Exit);
    EXPECT_EQ(outcome.status, zv::ExitStatus::UnresolvedImport);
    EXPECT_EQ(trace, (Trace{"failing stops at 0", "hook at 0"}));
}

[[noreturn]] void exitTheProcessFromAThread() {
    zv::test::TestThreads threads;
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.addExitHook([] { std::fputs("hooks flushed\n", stderr); });
    threads.startRun("user_main", 15, [&] {
        // Standby from a thread while user_main sleeps. The process still exits with 0 after the
        // hooks, though both threads stay parked.
        threads.spawn("leaver", 40, [] { scePowerRequestStandby(); });
        sceKernelSleepThread();
    });
    std::exit(zv::exitCode(scheduler.waitForEnd().status));
}

TEST_F(SchedulerDeathTest, ProcessEndsWithStatusZeroWhileThreadsStayParked) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitTheProcessFromAThread(), testing::ExitedWithCode(0), "hooks flushed");
}

TEST_F(SchedulerTest, HostExitRequestStopsTheRunningThreadAtItsNextPlatformCall) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    int passes = 0;
    threads.startRun("busy", 20, [&] {
        for (;;) {
            ++passes;
            sceKernelGetThreadId();
        }
    });
    // The host requests the exit through the callback given to `waitForEnd`. The busy thread is
    // stopped at its next `sceKernelGetThreadId`.
    zv::RunOutcome outcome = scheduler.waitForEnd([&] { scheduler.requestExit(); }, std::chrono::milliseconds(1));
    EXPECT_EQ(outcome.reason, zv::RunOutcome::Reason::Exit);
    EXPECT_EQ(outcome.status, zv::ExitStatus::Success);
    int passesAtEnd = passes;
    EXPECT_GT(passesAtEnd, 0);
    EXPECT_TRUE(scheduler.pollEnd().has_value()) << "the outcome stays readable";
    // Unchanged after the end, so the thread never ran again.
    EXPECT_EQ(passes, passesAtEnd) << "the thread stays parked";
}

// Ends the run at a given vblank, as the end of a script does.
struct ScriptEnd : zv::ControllerSource {
    uint64_t lastVblank;
    explicit ScriptEnd(uint64_t last) : lastVblank(last) {}
    // Requests the exit while vblank `lastVblank` is being sampled and returns a neutral state.
    zv::ControllerState sample(uint64_t vblank) override {
        if (vblank == lastVblank) zv::Scheduler::instance().requestExit();
        return {};
    }
};

TEST_F(SchedulerTest, ExitRequestedByTheBackEndAtAVblankEndsTheRunThere) {
    ScriptEnd script(3);
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.configure({.controller = &script});
    std::vector<uint64_t> readsAt;
    // The reader gets its sample at vblanks 1 and 2. The sample at vblank 3 requests the exit, so
    // that read never returns and the clock stays at 3 * kPeriod.
    threads.startRun("reader", 20, [&] {
        for (;;) {
            CtrlData data{};
            sceCtrlReadBufferPositive(&data, 1);
            readsAt.push_back(data.timestamp);
        }
    });
    EXPECT_EQ(scheduler.waitForEnd().reason, zv::RunOutcome::Reason::Exit);
    EXPECT_EQ(readsAt, (std::vector<uint64_t>{kPeriod, 2 * kPeriod}));
    EXPECT_EQ(now(), 3 * kPeriod);
}

// ---- Thread services ----

TEST_F(SchedulerDeathTest, BlockingCallFromAThreadTheSchedulerDoesNotKnowStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* call;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"sceKernelDelayThread", [] { sceKernelDelayThread(10); }},
        {"sceKernelSleepThread", [] { sceKernelSleepThread(); }},
        {"sceDisplayWaitVblankStart", [] { sceDisplayWaitVblankStart(); }},
        {"sceCtrlReadBufferPositive", [] {
             CtrlData data{};
             sceCtrlReadBufferPositive(&data, 1);
         }},
        {"sceGeListSync / sceGeDrawSync", [] { sceGeDrawSync(kGeSyncWait); }},
        {"scePowerRequestSuspend", [] { scePowerRequestSuspend(); }},
        {"sceKernelExitGame", [] { sceKernelExitGame(); }},
    };
    // The calls run on the test's own host thread, which the scheduler does not manage. Each one
    // ends the death-test child with a message naming the call.
    for (const Case& c : cases)
        EXPECT_DEATH(c.make(), std::string(c.call) + " was called from a thread the scheduler does not know")
            << c.call;
}

TEST_F(SchedulerTest, ThreadAskingForA4096ByteStackGetsAFullHostStack) {
    bool finished = false;
    runScheduled([&] {
        int id = threads.spawn(
            "user_loading_thread", 30,
            [&] {
                // 256 KiB of locals under a 4096-byte request only works if the host stack is far
                // larger. `uint8_t(512)` and `uint8_t(1024)` are both 0.
                volatile uint8_t frame[256 * 1024];
                for (size_t i = 0; i < sizeof frame; i += 512) frame[i] = uint8_t(i);
                finished = frame[512] == 0 && frame[1024] == 0;  // both wrap to 0
            },
            4096);
        EXPECT_GT(id, 0);
    });
    EXPECT_TRUE(finished);
}

TEST_F(SchedulerTest, ThreadServicesRefuseBadRequests) {
    struct Case {
        const char* what;
        std::function<int()> call;
        int expected;
    };
    ThreadEntry entry = [](uint32_t, void*) { return 0; };
    int result = 0;
    const Case cases[] = {
        {"priority 0", [&] { return sceKernelCreateThread("t", entry, 0, 4096, 0, nullptr); }, kThreadErrorBadPriority},
        {"priority 127", [&] { return sceKernelCreateThread("t", entry, 127, 4096, 0, nullptr); },
         kThreadErrorBadPriority},
        {"no entry", [&] { return sceKernelCreateThread("t", nullptr, 20, 4096, 0, nullptr); },
         kThreadErrorBadArgument},
        {"negative stack", [&] { return sceKernelCreateThread("t", entry, 20, -1, 0, nullptr); },
         kThreadErrorBadArgument},
        {"start of an unknown id", [&] { return sceKernelStartThread(999, 0, nullptr); }, kThreadErrorUnknownThread},
        {"wake-up of an unknown id", [&] { return sceKernelWakeupThread(999); }, kThreadErrorUnknownThread},
        {"start without the argument block", [&] {
             // Stack size 0 is accepted, unlike -1. A length of 8 with a null block is refused.
             return sceKernelStartThread(sceKernelCreateThread("t", entry, 40, 0, 0, nullptr), 8, nullptr);
         },
         kThreadErrorBadArgument},
        {"second start", [&] {
             int id = sceKernelCreateThread("t", entry, 40, 0, 0, nullptr);  // waits behind the body
             sceKernelStartThread(id, 0, nullptr);
             return sceKernelStartThread(id, 0, nullptr);
         },
         kThreadErrorNotDormant},
    };
    runScheduled([&] {
        for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
        result = sceKernelGetThreadId();
    });
    EXPECT_GT(result, 0);
    // Outside any run this host thread has no id, and the call returns an error instead of dying.
    EXPECT_EQ(sceKernelGetThreadId(), kThreadErrorUnknownThread) << "the test's own thread is not scheduled";
}

TEST_F(SchedulerTest, ArgumentBlockIsCopiedForTheNewThread) {
    struct Block {
        int number;
        char text[12];
    };
    Block seen{};
    uint32_t seenLength = 0;
    // Static so the captureless entry lambda can convert to a `ThreadEntry` function pointer and
    // still reach the results.
    static Block* s_seen;
    static uint32_t* s_seenLength;
    s_seen = &seen;
    s_seenLength = &seenLength;
    runScheduled([&] {
        Block block{42, "original"};
        int id = sceKernelCreateThread(
            "reader", [](uint32_t length, void* argument) {
                *s_seenLength = length;
                *s_seen = *static_cast<Block*>(argument);
                return 0;
            },
            40, 4096, 0, nullptr);
        // The block is copied at start. The reader (40) runs only after the body ends, and still
        // sees 42 and "original".
        sceKernelStartThread(id, sizeof block, &block);
        block = Block{7, "changed"};  // before the lower-priority thread runs
    });
    EXPECT_EQ(seenLength, sizeof(Block));
    EXPECT_EQ(seen.number, 42);
    EXPECT_STREQ(seen.text, "original");
}

// Its destructor marks that the thread's stack was unwound.
struct UnwindMark {
    Trace& trace;
    ~UnwindMark() { trace.push_back("unwound"); }
};

TEST_F(SchedulerTest, ExitDeleteThreadUnwindsTheThreadAndForgetsIt) {
    int startAgain = 0;
    runScheduled([&] {
        int id = threads.spawn("leaver", 20, [this] {
            UnwindMark mark{trace};
            // Unwinds the thread, so `mark`'s destructor runs, and never returns. The id is then
            // forgotten, so starting it again reports an unknown thread.
            sceKernelExitDeleteThread(0);
            trace.push_back("after the exit");
        });
        trace.push_back("starter goes on");
        startAgain = threads.start(id);
    });
    EXPECT_EQ(trace, (Trace{"unwound", "starter goes on"}));
    EXPECT_EQ(startAgain, kThreadErrorUnknownThread);
}

TEST_F(SchedulerTest, ThreadWhoseEntryReturnedIsDormantAndCanStartAgain) {
    int runs = 0, secondStart = -1;
    runScheduled([&] {
        // Priority 20 runs at once inside the body's spawn and returns, leaving the thread
        // dormant. The second start runs it again.
        int id = threads.spawn("again", 20, [&] { ++runs; });
        sceKernelDelayThread(10);
        secondStart = threads.start(id);
    });
    EXPECT_EQ(secondStart, 0);
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, WakeupBeforeASleepMakesTheSleepReturnAtOnce) {
    runScheduled([&] {
        // A wake-up sent before any sleep is kept, so the following sleep returns at once, at 0.
        sceKernelWakeupThread(sceKernelGetThreadId());
        sceKernelSleepThread();
        trace.push_back(at("slept"));
    });
    EXPECT_EQ(trace, (Trace{"slept at 0"}));
}

TEST_F(SchedulerTest, SleeperOfAFinishedRunCanBeWokenByALaterRun) {
    int sleeper = 0;
    runScheduled([&] {
        sleeper = threads.spawn("sleeper", 20, [this] {
            sceKernelSleepThread();
            trace.push_back("sleeper woke");
        });
    });
    // The first run ends with the sleeper still parked, and a later run can still wake it.
    EXPECT_TRUE(trace.empty());
    runScheduled([&] { sceKernelWakeupThread(sleeper); });
    EXPECT_EQ(trace, (Trace{"sleeper woke"}));
}

// ---- Determinism ----

// Three threads with delays, vblank waits and a counter they share without
// locks (read, platform call, write: a lost update if the interleaving moved).
Trace runSharedCounterScenario() {
    // Each call starts a fresh platform, so two calls must replay the same interleaving. 3 threads
    // x 8 records = 24 entries.
    zv::test::resetPlatform();
    zv::test::TestThreads threads;
    Trace trace;
    int counter = 0;
    auto record = [&](const char* who) { trace.push_back(std::string(who) + " " + std::to_string(counter) + " " + at("")); };
    runScheduled(
        [&] {
            threads.spawn("delays", 20, [&] {
                for (int i = 0; i < 8; ++i) {
                    // Read, block, then write from the stale copy. Any writes made by other
                    // threads meanwhile are lost, and the same ones must be lost in every run.
                    int seen = counter;
                    sceKernelDelayThread(700);
                    counter = seen + 1;
                    record("delays");
                }
            });
            threads.spawn("vblanks", 20, [&] {
                for (int i = 0; i < 8; ++i) {
                    sceDisplayWaitVblankStart();
                    counter += 10;
                    record("vblanks");
                }
            });
            threads.spawn("slow", 25, [&] {
                for (int i = 0; i < 8; ++i) {
                    int seen = counter;
                    sceKernelDelayThread(5000);
                    counter = seen + 100;
                    record("slow");
                }
            });
        },
        1);
    return trace;
}

TEST_F(SchedulerTest, SameScenarioGivesTheSameTraceInEveryRun) {
    Trace first = runSharedCounterScenario();
    Trace second = runSharedCounterScenario();
    EXPECT_EQ(first.size(), 24u);
    // Identical counters and times in every entry show the interleaving depends only on virtual
    // time.
    EXPECT_EQ(first, second);
}

}  // namespace
