// Fills and masked copies of shared images, which look up the partition block
// that holds their pixels on every call, beside the plain row loops they
// amount to: a whole 480 x 272 surface, and a 16 x 16 rectangle in a window's
// canvas, where the look-up weighs most.
#include <algorithm>
#include <vector>

#include "BenchRatios.h"
#include "pixmora.h"
#include "support/ScheduledTest.h"

namespace {

constexpr int kWidth = 480, kHeight = 272, kRowPixels = 512;
constexpr int kSmall = 16;
constexpr uint32_t kColour = 0xFF336699;

// The shell's window canvas: pixels at column 4, row 30 of a shared frame,
// the frame's texture size.
PxImage canvasOf(const PxImage* frame) {
    PxImage canvas = *frame;
    canvas.width = 256;
    canvas.height = 128;
    canvas.pixels = frame->pixels + 30 * frame->textureWidth + 4;
    return canvas;
}

void fillRows(std::vector<uint32_t>& pixels, int width, int height) {
    for (int y = 0; y < height; ++y) std::fill_n(pixels.data() + y * kRowPixels, width, kColour);
}

void BM_FillRectSurface(benchmark::State& state) {
    zv::test::initPixmora();
    zv::test::runScheduled([&] {
        PxImage* surface = pxNewSharedImage(kWidth, kHeight, 0, "surf");
        for (auto _ : state) {
            pxFillRect(0, 0, kWidth, kHeight, kColour, surface);
            benchmark::ClobberMemory();
        }
        pxDeleteSharedImage(surface);
    });
}
BENCHMARK(BM_FillRectSurface)->UseRealTime();

void BM_FillRowsSurface(benchmark::State& state) {
    std::vector<uint32_t> pixels(kRowPixels * kRowPixels);
    for (auto _ : state) {
        fillRows(pixels, kWidth, kHeight);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillRowsSurface)->UseRealTime();

void BM_FillRectSmallInCanvas(benchmark::State& state) {
    zv::test::initPixmora();
    zv::test::runScheduled([&] {
        // Other blocks before the frame, as on a desktop with its theme loaded.
        std::vector<PxImage*> theme;
        for (int i = 0; i < 24; ++i) theme.push_back(pxNewSharedImage(32, 32, 0, "theme"));
        PxImage* frame = pxNewSharedImage(264, 164, 0, "buf");
        PxImage canvas = canvasOf(frame);
        for (auto _ : state) {
            pxFillRect(20, 20, kSmall, kSmall, kColour, &canvas);
            benchmark::ClobberMemory();
        }
        pxDeleteSharedImage(frame);
        for (PxImage* image : theme) pxDeleteSharedImage(image);
    });
}
BENCHMARK(BM_FillRectSmallInCanvas)->UseRealTime();

void BM_FillRowsSmall(benchmark::State& state) {
    std::vector<uint32_t> pixels(kRowPixels * kSmall);
    for (auto _ : state) {
        fillRows(pixels, kSmall, kSmall);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillRowsSmall)->UseRealTime();

void BM_CopyMaskedSurface(benchmark::State& state) {
    zv::test::initPixmora();
    zv::test::runScheduled([&] {
        PxImage* source = pxNewSharedImage(kWidth, kHeight, 0, "panel");
        PxImage* destination = pxNewSharedImage(kWidth, kHeight, 0, "desk");
        for (int i = 0; i < source->textureWidth * source->textureHeight; ++i)
            source->pixels[i] = i % 3 ? kColour : 0x10203040;
        for (auto _ : state) {
            pxCopyImageMasked(0, 0, source, 0, 0, kWidth, kHeight, destination);
            benchmark::ClobberMemory();
        }
        pxDeleteSharedImage(destination);
        pxDeleteSharedImage(source);
    });
}
BENCHMARK(BM_CopyMaskedSurface)->UseRealTime();

// The masked copy's reference: the same test and store, row by row.
void BM_MaskedCopyRows(benchmark::State& state) {
    std::vector<uint32_t> source(kRowPixels * kHeight), destination(kRowPixels * kHeight);
    for (size_t i = 0; i < source.size(); ++i) source[i] = i % 3 ? kColour : 0x10203040;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const uint32_t* from = source.data() + y * kRowPixels;
            uint32_t* to = destination.data() + y * kRowPixels;
            for (int x = 0; x < kWidth; ++x)
                if ((from[x] >> 24) >= 0x7E) to[x] = from[x];
        }
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MaskedCopyRows)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return zv::bench::runWithRatios(argc, argv,
                                    {{"BM_FillRectSurface/real_time", "BM_FillRowsSurface/real_time"},
                                     {"BM_FillRectSmallInCanvas/real_time", "BM_FillRowsSmall/real_time"},
                                     {"BM_CopyMaskedSurface/real_time", "BM_MaskedCopyRows/real_time"}});
}
