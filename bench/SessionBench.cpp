// The whole session headless: the zorvel program with the real shell, start
// menu and terminal, bramo logged in, two more terminals (three windows), the
// start menu opened from its button and left open; frames per second of that
// desktop once it has settled, and its time per frame beside memcpy of one
// frame.
//
// A frame's time is the difference between two runs that differ only in how
// long the open menu stays on screen, divided by the frames between them, so
// that the program's start-up, the loading screen and the way to the start
// button cancel out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "BenchRatios.h"
#include "ProgramRuns.h"
#include "session/DesktopScript.h"
#include "support/TemporaryDirectory.h"

namespace {

constexpr int kMeasuredFrames = 12000;
constexpr int kBaseRuns = 3;

// Loading and desktop with the first terminal and the two more, then the
// pointer down to the start button and the menu opened.
const std::string& toTheOpenMenu() {
    using namespace zv::test::desktop;
    static const std::string script =
        DesktopScript(kScreenCentre, "clock 2025-03-14 09:05:00\n").wait(150).clickAt(kStartButton, 30).text();
    return script;
}

const zv::test::TemporaryDirectory& scripts() {
    static zv::test::TemporaryDirectory directory;
    return directory;
}

std::filesystem::path scriptWithMenuOpenFor(int frames) {
    return scripts().write("menu-" + std::to_string(frames) + ".script",
                           toTheOpenMenu() + "wait " + std::to_string(frames) + "\n");
}

// One headless run of the session to the open menu, which then stays open
// for `frames` frames; its wall time in seconds, or -1 when zorvel failed.
double secondsForRun(int frames) {
    static const std::string modules =
        " --module usr/lib/zorvel/tellix.so --module usr/lib/zorvel/tellix.so";
    std::string command = std::string("'") + ZORVEL_PROGRAM + "' --headless --unpaced --root '" + ZORVEL_STAGED_ROOT +
                          "' --user bramo" + modules + " --script '" + scriptWithMenuOpenFor(frames).string() +
                          "' >/dev/null 2>&1";
    return zv::bench::secondsToRun(command);
}

// The shortest of a few runs that leave the menu open for one frame: what
// every measured run costs besides its measured frames.
double baseSeconds() {
    double best = -1;
    for (int i = 0; i < kBaseRuns; ++i) {
        double seconds = secondsForRun(1);
        if (seconds < 0) return -1;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

void BM_WholeSessionHeadlessFrame(benchmark::State& state) {
    static const double base = baseSeconds();
    zv::bench::timeFramesOfRuns(state, secondsForRun, base, kMeasuredFrames, "fps",
                                "zorvel failed to run the session");
}
BENCHMARK(BM_WholeSessionHeadlessFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

void BM_MemcpyFrame(benchmark::State& state) { zv::bench::memcpyFrame(state); }
BENCHMARK(BM_MemcpyFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return zv::bench::runWithRatios(
        argc, argv, {{"BM_WholeSessionHeadlessFrame/iterations:5/manual_time", "BM_MemcpyFrame/real_time"}});
}
