// Headless frames per second of the zorvel program running a module that
// clears, blits a full-screen image and flips once per vblank, in virtual
// time, beside the same clear, blit and flip called directly: the runner's
// own cost per frame (scheduler hand-offs, the vblank, the frame handed to the
// back end) beside the drawing's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchRatios.h"
#include "ProgramRuns.h"
#include "pixmora.h"
#include "support/ScheduledTest.h"
#include "support/TemporaryDirectory.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 272;
constexpr int kFramesPerRun = 3000;

// An installation of Pixmora and the blitting module only.
const zv::test::TemporaryDirectory& benchTree() {
    static zv::test::TemporaryDirectory tree;
    static bool made = false;
    if (!made) {
        tree.copy(std::filesystem::path(ZORVEL_STAGED_ROOT) / "usr/lib/zorvel/pixmora.so", "usr/lib/zorvel/pixmora.so");
        tree.copy(ZORVEL_BENCH_BLITTER, "usr/lib/zorvel/blitter.so");
        made = true;
    }
    return tree;
}

// One run of zorvel with the blitting module for `frames` frames; its wall time.
double secondsForRun(int frames) {
    return zv::bench::secondsToRun(std::string("'") + ZORVEL_PROGRAM + "' --headless --unpaced --root '" +
                                   benchTree().path().string() + "' --frames " + std::to_string(frames) +
                                   " --module usr/lib/zorvel/blitter.so >/dev/null 2>&1");
}

// Time per frame of the whole program, without its start-up (a run of one
// frame) and its end.
void HeadlessRunnerFrame(benchmark::State& state) {
    static const double startUp = secondsForRun(1);
    zv::bench::timeFramesOfRuns(state, secondsForRun, startUp, kFramesPerRun, "frames_per_second",
                                "zorvel failed to run");
}
BENCHMARK(HeadlessRunnerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

// The module's drawing alone, on one scheduled thread.
void DirectClearBlitFlip(benchmark::State& state) {
    zv::test::initPixmora();
    zv::test::runScheduled([&] {
        PxImage* image = pxNewImage(kWidth, kHeight, 0xFF336699);
        for (auto _ : state) {
            pxClearScreen();
            pxBlitImage(0, 0, image, 0, 0, kWidth, kHeight, 0);
            pxFlip();
        }
        pxDeleteImage(image);
    });
}
BENCHMARK(DirectClearBlitFlip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return zv::bench::runWithRatios(argc, argv,
                                    {{"HeadlessRunnerFrame/iterations:3/manual_time", "DirectClearBlitFlip"}});
}
