// A 20-character ASCII line drawn into an image with the FreeType family at
// 12 and 15 pixels, beside the bare FreeType look-up, load and render of the
// same glyphs it must make; and the same line drawn from a glyph set.
#include <memory>

#include "BenchRatios.h"
#include "pixmora.h"
#include "support/ScheduledTest.h"
#include "support/TestFonts.h"
#include "support/TestImage.h"

namespace {

// The assert below fixes the line at 20 characters, so every benchmark makes the same 20 glyphs.
// sizeof counts the terminating null, hence the minus one.
constexpr char kLine[] = "Zorvel desktop 12:45";
static_assert(sizeof kLine - 1 == 20);
constexpr uint32_t kWhite = 0xFFFFFFFF;

void BM_DrawTextToImage(benchmark::State& state) {
    // state.range(0) is the pixel size, 12 or 15, from the Arg calls.
    zv::test::TestFont font(int(state.range(0)));
    zv::test::TestImage image(256, 32);
    zv::test::runScheduled([&] {
        for (auto _ : state) {
            pxDrawTextToImage(font.get(), 0, 20, kLine, kWhite, image.get());
            // Keeps the writes into the image from being treated as unused.
            benchmark::ClobberMemory();
        }
    });
}
BENCHMARK(BM_DrawTextToImage)->Arg(12)->Arg(15)->UseRealTime();

void BM_BareFreeType(benchmark::State& state) {
    zv::test::TestFont font(int(state.range(0)));
    // Uses the font's own FreeType face, so this does the same glyph work as drawing, without
    // writing into an image.
    FT_Face face = font.get()->face;
    for (auto _ : state) {
        for (const char* c = kLine; *c; ++c) {
            // Every pass looks up, loads and renders all 20 characters again, with nothing cached
            // between passes.
            FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(*c)), FT_LOAD_DEFAULT);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
}
BENCHMARK(BM_BareFreeType)->Arg(12)->Arg(15)->UseRealTime();

void BM_DrawGlyphTextToImage(benchmark::State& state) {
    zv::test::TestFont font(int(state.range(0)));
    // The glyph set is built from the same font at the same size before timing starts, so its
    // build cost stays out of the measurement.
    zv::test::TestGlyphSet set(font.get(), int(state.range(0)));
    zv::test::TestImage image(256, 32);
    zv::test::runScheduled([&] {
        for (auto _ : state) {
            pxDrawGlyphTextToImage(set.get(), 0, 0, kLine, kWhite, image.get());
            benchmark::ClobberMemory();
        }
    });
}
BENCHMARK(BM_DrawGlyphTextToImage)->Arg(12)->Arg(15)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Both drawing paths are divided by the bare FreeType time at the matching size.
    return zv::bench::runWithRatios(argc, argv,
                                    {{"BM_DrawTextToImage/12/real_time", "BM_BareFreeType/12/real_time"},
                                     {"BM_DrawTextToImage/15/real_time", "BM_BareFreeType/15/real_time"},
                                     {"BM_DrawGlyphTextToImage/12/real_time", "BM_BareFreeType/12/real_time"},
                                     {"BM_DrawGlyphTextToImage/15/real_time", "BM_BareFreeType/15/real_time"}});
}
