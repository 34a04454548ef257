#pragma once
// Timing whole runs of the zorvel program: a frame's cost is the difference
// between a long run and a short one (start-up, loading and the end cancel
// out), divided by the frames between them.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace zv::bench {

// The wall time of a shell command in seconds, or -1 when it did not end
// with status 0.
inline double secondsToRun(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

// Each iteration times `secondsForRun(frames + 1)` and takes away `base`,
// the time of a run that shows one frame; the iteration's time is per
// frame, and the counter `fpsCounter` gives frames per second. A failed run
// ends the benchmark with `failure`.
template <typename RunSeconds>
void timeFramesOfRuns(benchmark::State& state, RunSeconds secondsForRun, double base, int frames,
                      const char* fpsCounter, const char* failure) {
    if (base < 0) {
        state.SkipWithError(failure);
        return;
    }
    double frameSeconds = 0;
    for (auto _ : state) {
        double seconds = secondsForRun(frames + 1);
        if (seconds < 0) {
            state.SkipWithError(failure);
            return;
        }
        double perFrame = (seconds - base) / frames;
        state.SetIterationTime(perFrame);
        frameSeconds += perFrame;
    }
    state.counters[fpsCounter] = double(state.iterations()) / frameSeconds;
}

}  // namespace zv::bench
