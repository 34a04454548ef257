// pxBlitImage beside memcpy of the same bytes: a full-screen opaque blit,
// full-screen blended blits (every texel of its own alpha, the worst case for
// the blend; and a picture like the system's art) and a typical frame of
// small blits (clock, window, pointer, menu, menu list), each blit with its
// list, its GE run and its wait; and one pointer-sized blit beside memcpy of
// its own 4 KiB. The blended ones run once more in each version of the row
// blend the CPU has, to show what each wider one gains.
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BenchRatios.h"
#include "pixmora.h"
#include "platform/GeRowBlend.h"
#include "support/ScheduledTest.h"
#include "support/SwizzledCopy.h"

namespace {

constexpr int kWidth = 480, kHeight = 272;

struct ImageDeleter {
    void operator()(PxImage* image) const { pxDeleteImage(image); }
};
using HeapImage = std::unique_ptr<PxImage, ImageDeleter>;

enum class Alpha { Opaque, Random, Picture };

// Opaque texels; texels of random alpha; or a picture like the system's
// art: mostly opaque or transparent, with soft edges of partial alpha.
HeapImage makeImage(int16_t width, int16_t height, Alpha alpha) {
    HeapImage image(pxNewImage(width, height, 0));
    std::mt19937 random(uint32_t(width * 31 + height));
    for (int y = 0; y < image->textureHeight; ++y)
        for (int x = 0; x < image->textureWidth; ++x) {
            uint32_t colour = random() & 0xFFFFFF, a = 0xFF;
            if (alpha == Alpha::Random) a = random() & 0xFF;
            if (alpha == Alpha::Picture) {
                int band = (x / 3 + y / 5) % 8;  // stripes with a soft edge
                a = band < 3 ? 0 : band == 3 ? 0x60 : band == 4 ? 0xC0 : 0xFF;
            }
            image->pixels[y * image->textureWidth + x] = colour | a << 24;
        }
    return image;
}

void fullScreenBlit(benchmark::State& state, Alpha alpha, int blend) {
    zv::test::initPixmora();
    HeapImage image = makeImage(kWidth, kHeight, alpha);
    zv::test::runScheduled([&] {
        for (auto _ : state) pxBlitImage(0, 0, image.get(), 0, 0, kWidth, kHeight, blend);
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void BM_BlitFullScreenOpaque(benchmark::State& state) { fullScreenBlit(state, Alpha::Opaque, 0); }
BENCHMARK(BM_BlitFullScreenOpaque)->UseRealTime();

void BM_BlitFullScreenBlended(benchmark::State& state) { fullScreenBlit(state, Alpha::Random, 1); }
BENCHMARK(BM_BlitFullScreenBlended)->UseRealTime();

void BM_BlitFullScreenBlendedPicture(benchmark::State& state) { fullScreenBlit(state, Alpha::Picture, 1); }
BENCHMARK(BM_BlitFullScreenBlendedPicture)->UseRealTime();

// A benchmark run with the GE's row blend forced to `level`.
void atSimdLevel(benchmark::State& state, void (*benchmark)(benchmark::State&), zv::SimdLevel level) {
    zv::SimdLevel chosen = zv::rowBlendLevel();
    zv::useRowBlendLevel(level);
    benchmark(state);
    zv::useRowBlendLevel(chosen);
}

struct FrameBlit {
    int16_t width, height;
    int x, y;
    int blend;
    bool swizzled;
};

// The blits of a desktop frame with the start menu open, as the shell and
// the start menu make them (the start menu swizzles its images).
const FrameBlit kTypicalFrame[] = {
    {44, 20, 430, 252, 1, false},   // panel clock
    {264, 164, 60, 40, 0, false},   // window frame and content
    {32, 32, 200, 120, 1, false},   // pointer
    {217, 222, 0, 30, 0, true},     // start menu
    {217, 145, 0, 60, 1, true},     // menu list
};

void BM_BlitTypicalFrame(benchmark::State& state) {
    zv::test::initPixmora();
    std::vector<HeapImage> images;
    for (const FrameBlit& blit : kTypicalFrame) {
        images.push_back(makeImage(blit.width, blit.height, blit.blend ? Alpha::Picture : Alpha::Opaque));
        if (blit.swizzled) zv::test::swizzleInPlace(images.back().get());
    }
    zv::test::runScheduled([&] {
        for (auto _ : state)
            for (size_t i = 0; i < std::size(kTypicalFrame); ++i) {
                const FrameBlit& blit = kTypicalFrame[i];
                pxBlitImage(blit.x, blit.y, images[i].get(), 0, 0, blit.width, blit.height, blit.blend);
            }
    });
}
BENCHMARK(BM_BlitTypicalFrame)->UseRealTime();

// One small blended blit: mostly the cost of a list, its run and its wait.
void BM_BlitPointer(benchmark::State& state) {
    zv::test::initPixmora();
    HeapImage image = makeImage(32, 32, Alpha::Picture);
    zv::test::runScheduled([&] {
        for (auto _ : state) pxBlitImage(200, 120, image.get(), 0, 0, 32, 32, 1);
    });
}
BENCHMARK(BM_BlitPointer)->UseRealTime();

// The references: one 480 x 272 frame, and the pointer's 32 x 32 pixels,
// copied with memcpy.
void BM_MemcpyFrame(benchmark::State& state) { zv::bench::memcpyFrame(state); }
BENCHMARK(BM_MemcpyFrame)->UseRealTime();

void BM_MemcpyPointer(benchmark::State& state) { zv::bench::memcpyPixels(state, 32 * 32); }
BENCHMARK(BM_MemcpyPointer)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const std::string frame = "BM_MemcpyFrame/real_time";
    // The goals' ratios first, then the versions of the row blend.
    std::vector<std::pair<std::string, std::string>> ratios = {
        {"BM_BlitFullScreenBlendedPicture/real_time", frame},
        {"BM_BlitFullScreenBlended/real_time", frame},
        {"BM_BlitTypicalFrame/real_time", frame},
        {"BM_BlitFullScreenOpaque/real_time", frame},
        {"BM_BlitPointer/real_time", "BM_MemcpyPointer/real_time"},
    };
    const std::pair<const char*, void (*)(benchmark::State&)> blends[] = {
        {"BM_BlitFullScreenBlendedPicture", BM_BlitFullScreenBlendedPicture},
        {"BM_BlitFullScreenBlended", BM_BlitFullScreenBlended},
        {"BM_BlitTypicalFrame", BM_BlitTypicalFrame},
        {"BM_BlitPointer", BM_BlitPointer},
    };
    for (zv::SimdLevel level : zv::kSimdLevels) {
        if (!zv::simdLevelSupported(level)) continue;
        for (auto [name, run] : blends) {
            std::string benchmark = std::string(name) + "/" + zv::simdLevelName(level);
            benchmark::RegisterBenchmark(benchmark.c_str(), atSimdLevel, run, level)->UseRealTime();
            bool pointer = run == BM_BlitPointer;
            ratios.push_back({benchmark + "/real_time", pointer ? "BM_MemcpyPointer/real_time" : frame});
        }
    }
    return zv::bench::runWithRatios(argc, argv, ratios);
}
