// One frame's clear and flip beside the plain masked-store loop it amounts to,
// and a full-screen sprite from a 512 x 512 texture, opaque and blended,
// beside memcpy of the same bytes.
#include <cstring>
#include <memory>
#include <vector>

#include "BenchRatios.h"
#include "pixmora.h"
#include "platform/Display.h"
#include "platform/GeKit.h"
#include "support/GeLists.h"
#include "support/ScheduledTest.h"

namespace {

// The visible 480 x 272 area lies in rows of 512 pixels, so the masked-store loop writes 480
// pixels of each row and skips the last 32.
constexpr int kWidth = 480, kHeight = 272, kStride = 512;

// The clear colour is set once, before timing, and every iteration clears and flips inside a
// scheduled thread.
void BM_ClearAndFlip(benchmark::State& state) {
    zv::test::initPixmora();
    zv::test::runScheduled([&] {
        pxSetClearColor(0xFF336699);
        for (auto _ : state) {
            pxClearScreen();
            pxFlip();
        }
    });
}
BENCHMARK(BM_ClearAndFlip)->UseRealTime();

void BM_MaskedStoreLoop(benchmark::State& state) {
    // Every pixel starts as 0x80808080, so the top byte the loop keeps is not zero and the mask
    // has something to preserve.
    std::vector<uint32_t> frame(kStride * kHeight, 0x80808080);
    const uint32_t colour = 0x00336699;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            uint32_t* row = frame.data() + y * kStride;
            // Keeps each pixel's top byte and puts the colour in the low 24 bits: 0x80808080
            // becomes 0x80336699.
            for (int x = 0; x < kWidth; ++x) row[x] = (row[x] & 0xFF000000) | colour;
        }
        // Without these the stores could be dropped as dead, since nothing reads the frame.
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MaskedStoreLoop)->UseRealTime();

void fullScreenSprite(benchmark::State& state, bool blended) {
    zv::test::initPixmora();
    std::unique_ptr<uint32_t[]> texture(new uint32_t[512 * 512]);
    // Multiplying the index by a large odd constant gives varied texels: i = 1 gives 0x9E3779B1.
    // The opaque run forces the top byte to 0xFF, and the blended run keeps the hash's own top
    // byte.
    for (int i = 0; i < 512 * 512; ++i) texture[i] = uint32_t(i * 2654435761u) | (blended ? 0 : 0xFF000000);
    uint32_t* list = pxGetDisplayList();
    zv::test::runScheduled([&] {
        for (auto _ : state) {
            geListStart(list);
            // Blending and the alpha test are switched together, so the opaque run pays for
            // neither.
            geSwitch(GeCommand::Blending, blended);
            geSwitch(GeCommand::AlphaTest, blended);
            geSetTexture32(texture.get(), 512, 512, 512, false);
            // Maps 480 x 272 texels onto 480 x 272 screen pixels, one to one.
            zv::test::emitSprite(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
            geListFinish();
            // Waiting here makes each iteration time the drawing itself, not only the building of
            // the list.
            geWaitDrawing();
        }
    });
}

void BM_FullScreenSpriteOpaque(benchmark::State& state) { fullScreenSprite(state, false); }
BENCHMARK(BM_FullScreenSpriteOpaque)->UseRealTime();

void BM_FullScreenSpriteBlended(benchmark::State& state) { fullScreenSprite(state, true); }
BENCHMARK(BM_FullScreenSpriteBlended)->UseRealTime();

// The reference: one 480 x 272 frame copied with memcpy.
void BM_MemcpyFrame(benchmark::State& state) { zv::bench::memcpyFrame(state); }
BENCHMARK(BM_MemcpyFrame)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return zv::bench::runWithRatios(argc, argv,
                                    {{"BM_ClearAndFlip/real_time", "BM_MaskedStoreLoop/real_time"},
                                     {"BM_FullScreenSpriteOpaque/real_time", "BM_MemcpyFrame/real_time"},
                                     {"BM_FullScreenSpriteBlended/real_time", "BM_MemcpyFrame/real_time"}});
}
