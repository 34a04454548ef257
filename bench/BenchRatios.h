#pragma once
// A benchmark main that also prints, for named pairs, the ratio of their mean
// real times ("subject / reference"), so every run shows how far a piece of
// the system is from its reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_realTime[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
        std::printf("\nRatios (mean real time, subject / reference):\n");
        for (const auto& [subject, reference] : pairs) {
            auto s = m_realTime.find(subject), r = m_realTime.find(reference);
            if (s == m_realTime.end() || r == m_realTime.end() || r->second <= 0) continue;
            std::printf("  %-48s / %-32s %6.2fx\n", subject.c_str(), reference.c_str(), s->second / r->second);
        }
    }

private:
    std::map<std::string, double> m_realTime;
};

// The reference of the drawing benchmarks: `pixels` 32-bit pixels copied
// with memcpy. Source and target both start a page, so that memcpy runs at
// its best: a target that starts a few bytes past the source's offset in a
// page (as two small vectors allocated one after the other do) makes loads
// wait on the stores before them (4K aliasing), several times slower.
inline void memcpyPixels(benchmark::State& state, size_t pixels) {
    constexpr size_t kPage = 4096;
    struct Free {
        void operator()(uint32_t* pixels) const { std::free(pixels); }
    };
    size_t bytes = (pixels * 4 + kPage - 1) / kPage * kPage;
    std::unique_ptr<uint32_t[], Free> source(static_cast<uint32_t*>(std::aligned_alloc(kPage, bytes)));
    std::unique_ptr<uint32_t[], Free> target(static_cast<uint32_t*>(std::aligned_alloc(kPage, bytes)));
    std::fill_n(source.get(), pixels, 0x12345678u);
    std::fill_n(target.get(), pixels, 0u);
    for (auto _ : state) {
        std::memcpy(target.get(), source.get(), pixels * 4);
        benchmark::DoNotOptimize(target.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels) * 4);
}

// One 480 x 272 frame copied with memcpy.
inline void memcpyFrame(benchmark::State& state) { memcpyPixels(state, 480 * 272); }

inline int runWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

}  // namespace zv::bench
