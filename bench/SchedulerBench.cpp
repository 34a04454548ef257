// The scheduler's hand-offs beside the bare host hand-off they are built on (a
// mutex and two condition variables passing a turn between two threads), and
// one frame's worth of a desktop pass's platform calls, also as a share of
// the 16,683 us frame.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "BenchRatios.h"
#include "platform/Display.h"
#include "platform/GeKit.h"
#include "platform/InputSources.h"
#include "platform/Scheduler.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "platform/console/rtc.h"
#include "platform/console/threads.h"
#include "support/ScheduledTest.h"
#include "support/TestThreads.h"

namespace {

constexpr double kFrameSeconds = zv::kVblankPeriodMicroseconds / 1e6;

// Two scheduled threads of one priority take turns through `handOff`; each
// iteration is two switches (there and back).
template <typename HandOff>
void scheduledPingPong(benchmark::State& state, HandOff handOff) {
    zv::test::resetPlatform();
    zv::test::TestThreads threads;
    bool stop = false;
    zv::test::runScheduled(
        [&] {
            threads.spawn("partner", 20, [&] {
                while (!stop) handOff();
            });
            for (auto _ : state) handOff();
            stop = true;
        },
        20);
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_HandOffThroughDelayZero(benchmark::State& state) {
    scheduledPingPong(state, [] { sceKernelDelayThread(0); });
}
BENCHMARK(BM_HandOffThroughDelayZero)->UseRealTime();

void BM_HandOffThroughVblankWaits(benchmark::State& state) {
    scheduledPingPong(state, [] { sceDisplayWaitVblankStart(); });
}
BENCHMARK(BM_HandOffThroughVblankWaits)->UseRealTime();

// The reference: the least a hand-off between two host threads costs.
void BM_ConditionVariablePingPong(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable turnChanged[2];
    int turn = 0;
    bool stop = false;
    std::thread partner([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            turnChanged[1].wait(lock, [&] { return turn == 1 || stop; });
            if (stop) return;
            turn = 0;
            turnChanged[0].notify_one();
        }
    });
    {
        std::unique_lock lock(mutex);
        for (auto _ : state) {
            turn = 1;
            turnChanged[1].notify_one();
            turnChanged[0].wait(lock, [&] { return turn == 0; });
        }
        stop = true;
        turnChanged[1].notify_one();
    }
    partner.join();
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ConditionVariablePingPong)->UseRealTime();

// Keeps a copy of every frame, as a back end does.
struct LatestFrame : zv::FrameSink {
    zv::Frame frame;
    void presentFrame(const zv::ShownFrame& shown, uint64_t) override { frame = shown.copy(); }
};

// One pass of the desktop loop without its drawing: the paced controller read,
// the peek, the clock, a dozen GE lists with their syncs (a blit each) and the
// flip. The scheduler's cost of a frame.
void onePass(uint32_t* list, const void* shownBuffer) {
    CtrlData pad{};
    RtcDateTime time{};
    sceCtrlReadBufferPositive(&pad, 1);
    sceCtrlPeekBufferNegative(&pad, 1);
    sceRtcGetCurrentClockLocalTime(&time);
    for (int blit = 0; blit < 12; ++blit) {
        geListStart(list);
        geSetPrimitiveColour(0xFFFFFFFF);
        geListFinish();
        geWaitDrawing();
    }
    sceDisplaySetFrameBuf(shownBuffer, 512, kDisplayPixelFormat8888, kDisplaySyncImmediate);
}

void framesOfPlatformCalls(benchmark::State& state, zv::FrameSink* sink) {
    zv::test::resetPlatform();
    geInit();
    zv::Scheduler::instance().configure({.frames = sink});
    alignas(16) static uint32_t list[64];
    auto start = std::chrono::steady_clock::now();
    zv::test::runScheduled([&] {
        for (auto _ : state) onePass(list, zv::vramBase());
    });
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["percent_of_a_frame"] = 100 * elapsed.count() / (double(state.iterations()) * kFrameSeconds);
}

void BM_OneFrameOfPlatformCalls(benchmark::State& state) { framesOfPlatformCalls(state, nullptr); }
BENCHMARK(BM_OneFrameOfPlatformCalls)->UseRealTime();

void BM_OneFrameOfPlatformCallsWithFrameCopy(benchmark::State& state) {
    LatestFrame sink;
    framesOfPlatformCalls(state, &sink);
}
BENCHMARK(BM_OneFrameOfPlatformCallsWithFrameCopy)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return zv::bench::runWithRatios(
        argc, argv,
        {{"BM_HandOffThroughDelayZero/real_time", "BM_ConditionVariablePingPong/real_time"},
         {"BM_HandOffThroughVblankWaits/real_time", "BM_ConditionVariablePingPong/real_time"},
         {"BM_OneFrameOfPlatformCalls/real_time", "BM_ConditionVariablePingPong/real_time"},
         {"BM_OneFrameOfPlatformCallsWithFrameCopy/real_time", "BM_ConditionVariablePingPong/real_time"}});
}
