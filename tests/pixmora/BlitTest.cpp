// Textured blitting: the pixels the three blits produce in the draw buffer,
// the strips, wrapping and scissor, swizzled textures, and the GE state each
// blit leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "pixmora.h"
#include "pixmora/state.h"
#include "platform/Display.h"
#include "platform/GeKit.h"
#include "platform/GeRowBlend.h"
#include "platform/SoftwareGe.h"
#include "support/ScheduledTest.h"
#include "support/SwizzledCopy.h"

namespace {

using zv::test::runScheduled;

// Row length of the draw buffer in pixels. The screen shows 480 columns and 272 rows, so columns
// 480..511 of each row are hidden. screenPixel and paintScreen index with this stride.
constexpr int kStride = 512;
// Comparisons mask with this to compare only the red, green and blue bytes and ignore the alpha
// byte.
constexpr uint32_t kRgb = 0x00FFFFFF;

// Reads the state that the software GE's singleton holds after the last list it ran.
const zv::GeState& ge() { return zv::SoftwareGe::instance().state(); }
// The counters add up across blits, so each test reads a value before the call and checks the
// difference after it.
const zv::GeCounters& geCounters() { return zv::SoftwareGe::instance().counters(); }

// Lets a unique_ptr hand images made by pxNewImage back to pxDeleteImage.
struct ImageDeleter {
    void operator()(PxImage* image) const { pxDeleteImage(image); }
};
using HeapImage = std::unique_ptr<PxImage, ImageDeleter>;

// Returns a reference into whatever buffer is the draw buffer now, at row y of kStride pixels.
// There is no bounds check, so (x, y) must lie within 512 x 272.
uint32_t& screenPixel(int x, int y) { return pxGetDrawBuffer()[y * kStride + x]; }
// Indexes rows by textureWidth, the padded buffer's row length, not by the image's width. For a
// 40-pixel-wide image the rows are 64 words apart.
uint32_t& texel(PxImage* image, int x, int y) { return image->pixels[y * image->textureWidth + x]; }

// Byte c of a pixel, with c = 0 as the lowest byte (red, as 0xFF0000FF is the opaque red below).
// For example, channel(0x01C08040, 0) is 0x40.
uint32_t channel(uint32_t pixel, int c) { return (pixel >> (8 * c)) & 0xFF; }

// Fills the whole visible draw buffer (and the hidden columns) with `colour`.
void paintScreen(uint32_t colour) { std::fill_n(pxGetDrawBuffer(), kStride * 272, colour); }

// Fills the whole padded texture buffer, not only width x height, so wrapped reads into the
// padding also land on known random texels. A fixed seed repeats the picture. With `opaque` set,
// every alpha byte is forced to 0xFF.
HeapImage randomImage(int16_t width, int16_t height, uint32_t seed, bool opaque) {
    HeapImage image(pxNewImage(width, height, 0));
    std::mt19937 random(seed);
    for (int i = 0; i < image->textureWidth * image->textureHeight; ++i)
        image->pixels[i] = opaque ? random() | 0xFF000000 : random();
    return image;
}

// Every test starts from a freshly initialised pixmora.
class BlitTest : public ::testing::Test {
protected:
    void SetUp() override { zv::test::initPixmora(); }
};

// The source-alpha mix of one channel, as the GE rounds it.
uint32_t mixed(uint32_t texel, uint32_t background) {
    // Builds the expected source-alpha mix channel by channel with the same blendChannel rounding,
    // weighted by the texel's alpha. The result's alpha byte stays 0, so callers compare it under
    // kRgb.
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= uint32_t(zv::blendChannel(channel(texel, c), channel(background, c), texel >> 24)) << (8 * c);
    return out;
}

TEST_F(BlitTest, WideBlitIsStripsThatJoinIntoOneRectangle) {
    // 100 columns: one strip of 64 and one of 36, the texture wrapping in both
    // directions, the same pixels as one rectangle drawn whole.
    HeapImage image = randomImage(128, 8, 1, false);
    // The same blit runs once without blending (0) and once with it (1).
    for (int blend : {0, 1}) {
        // A random background with a fixed seed, so any pixel the blit wrongly touches or skips
        // shows up in the full-buffer comparison.
        std::vector<uint32_t> background(kStride * 272);
        std::mt19937 random(2);
        for (auto& pixel : background) pixel = random();
        std::memcpy(pxGetDrawBuffer(), background.data(), background.size() * 4);
        uint64_t spritesBefore = geCounters().primitivesDrawn;
        runScheduled([&] { pxBlitImage(10, 5, image.get(), 50, 3, 100, 6, blend); });
        // 100 columns split into strips of at most 64, here 64 + 36, and each strip is one sprite.
        EXPECT_EQ(geCounters().primitivesDrawn - spritesBefore, 2u) << "two strips";
        for (int y = 0; y < 272; ++y)
            for (int x = 0; x < kStride; ++x) {
                uint32_t before = background[y * kStride + x];
                uint32_t expected = before;
                if (x >= 10 && x < 110 && y >= 5 && y < 11) {
                    // Destination x 10..109 reads source column 50 + (x - 10) mod 128. For
                    // example, x = 88 reads column 128, which wraps to 0. Row 8 wraps to row 0 the
                    // same way.
                    uint32_t t = texel(image.get(), (50 + x - 10) % 128, (3 + y - 5) % 8);
                    expected = blend == 0 ? t : mixed(t, before);
                }
                ASSERT_EQ(screenPixel(x, y) & kRgb, expected & kRgb) << "blend " << blend << " at " << x << "," << y;
            }
    }
}

TEST_F(BlitTest, TransparentTexelBlackensOnlyWithoutBlending) {
    struct Case {
        int blend;
        uint32_t expected;
    };
    const uint32_t background = 0xFF8040C0;
    // The image is all zero, so its texels are transparent black. Blend 0 copies them as black.
    // Any other value, 1 or -7 here, blends and leaves the background.
    for (Case c : {Case{0, 0x000000}, Case{1, background & kRgb}, Case{-7, background & kRgb}}) {
        HeapImage image(pxNewImage(4, 4, 0));
        paintScreen(background);
        runScheduled([&] { pxBlitImage(20, 30, image.get(), 0, 0, 4, 4, c.blend); });
        EXPECT_EQ(screenPixel(21, 31) & kRgb, c.expected) << "blend " << c.blend;
        // Column 24 lies just right of the 4-wide blit at 20..23, so it is compared whole, alpha
        // included.
        EXPECT_EQ(screenPixel(24, 31), background);
    }
}

TEST_F(BlitTest, BlendedRedOverBackgrounds) {
    struct Case {
        uint32_t texel, background, expected;
        const char* what;
    };
    // With alpha 0x80, red over black gives 255 x 128/255 = 0x80. Over white, green and blue keep
    // 255 x 127/255 = 0x7F.
    const Case cases[] = {
        {0xFF0000FF, 0xFF00FF00, 0x0000FF, "opaque red replaces green"},
        {0xFF0000FF, 0xFF123456, 0x0000FF, "opaque red replaces any colour"},
        {0x800000FF, 0xFF000000, 0x000080, "half red over black: about half strength"},
        {0x800000FF, 0xFFFFFFFF, 0x7F7FFF, "half red over white"},
    };
    for (const Case& c : cases) {
        HeapImage image(pxNewImage(2, 2, c.texel));
        paintScreen(c.background);
        runScheduled([&] { pxBlitImage(0, 0, image.get(), 0, 0, 2, 2, 1); });
        EXPECT_EQ(screenPixel(1, 1) & kRgb, c.expected) << c.what;
    }
}

TEST_F(BlitTest, SourcePastTextureWidthWrapsToColumnZero) {
    // Width 40 pads to a 64-column buffer. Source columns 50..79 are read as 50..63 and then
    // 0..15.
    HeapImage image = randomImage(40, 4, 3, true);  // 64 x 4 buffer
    runScheduled([&] { pxBlitImage(0, 0, image.get(), 50, 1, 30, 2, 0); });
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(screenPixel(x, y) & kRgb, texel(image.get(), (50 + x) % 64, 1 + y) & kRgb) << x << "," << y;
}

TEST_F(BlitTest, SourceBeforeColumnOrRowZeroWrapsToTheFarEdge) {
    // Texel (sx + i) mod textureWidth, row (sy + r) mod textureHeight, also
    // where the source starts before 0 and runs on past it.
    struct Case {
        int sx, sy, width, height;
        const char* what;
    };
    const Case cases[] = {
        {-5, 1, 20, 3, "columns from -5 on"},
        {2, -3, 10, 6, "rows from -3 on"},
        {-70, -9, 100, 12, "both, over two strips"},
        {-64, 0, 64, 2, "a whole strip before column 0"},
    };
    // 40 x 8 pads to a 64 x 8 buffer, so & 63 and & 7 give the wrapped column and row, even for
    // negative sums. For example, -5 & 63 = 59 and -70 & 63 = 58.
    HeapImage image = randomImage(40, 8, 5, true);  // 64 x 8 buffer
    for (const Case& c : cases) {
        paintScreen(0);
        runScheduled([&] { pxBlitImage(3, 4, image.get(), c.sx, c.sy, c.width, c.height, 0); });
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint32_t expected = texel(image.get(), (c.sx + x) & 63, (c.sy + y) & 7);
                ASSERT_EQ(screenPixel(3 + x, 4 + y) & kRgb, expected & kRgb) << c.what << " at " << x << "," << y;
            }
    }
}

TEST_F(BlitTest, CoordinatesCountByTheirLow16Bits) {
    HeapImage image = randomImage(64, 16, 4, true);
    runScheduled([&] { pxBlitImage(10, 5, image.get(), 3, 2, 70, 9, 0); });
    std::vector<uint32_t> expected(pxGetDrawBuffer(), pxGetDrawBuffer() + kStride * 272);
    paintScreen(0);
    // Each argument differs from the first blit only above bit 15. For example, 10 + 65536 keeps
    // low bits 10 and 5 - 65536 keeps 5, so the picture must be identical.
    runScheduled([&] { pxBlitImage(10 + 65536, 5 - 65536, image.get(), 3 + 3 * 65536, 2 - 65536, 70, 9, 0); });
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pxGetDrawBuffer()));

    // Arguments near the int limits count by their low 16 bits too (0x7FFFFFFF
    // is -1, INT32_MIN is 0): the blit equals the one at (-1, -1) from source
    // (-1, 0), in every build. That no sum overflows on the way is a
    // sanitizer check (UndefinedBehaviorSanitizer, in the test build): a
    // wrapping overflow would give the same low bits.
    paintScreen(0);
    runScheduled([&] { pxBlitImage(-1, -1, image.get(), -1, 0, 100, 100, 1); });
    expected.assign(pxGetDrawBuffer(), pxGetDrawBuffer() + kStride * 272);
    // A nonzero pixel at (0, 0) shows the reference blit drew something, so the equality below is
    // not two blank screens.
    ASSERT_NE(expected[0], 0u) << "the blit draws";
    paintScreen(0);
    // The low 16 bits of INT32_MAX are 0xFFFF, which reads as -1, and those of INT32_MIN are 0.
    // This makes the call the reference blit above.
    runScheduled([&] { pxBlitImage(INT32_MAX, INT32_MAX, image.get(), INT32_MAX, INT32_MIN, 100, 100, 1); });
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pxGetDrawBuffer()));
}

TEST_F(BlitTest, ScissorKeepsTheBlitOnScreen) {
    const uint32_t background = 0x11223344;
    HeapImage image(pxNewImage(32, 32, 0xFFFFFFFF));
    paintScreen(background);
    uint32_t depthBefore = pixmora::videoAddress(pixmora::kDepthBuffer)[0];
    // A 20 x 10 blit at (470, 268) hangs past both edges. Only columns 470..479 and rows 268..271
    // lie on the 480 x 272 screen.
    runScheduled([&] { pxBlitImage(470, 268, image.get(), 0, 0, 20, 10, 0); });
    for (int y = 260; y < 272; ++y)
        for (int x = 460; x < kStride; ++x) {
            // The hidden columns 480..511 must keep the background along with everything outside
            // the on-screen part.
            bool drawn = x >= 470 && x <= 479 && y >= 268;
            ASSERT_EQ(screenPixel(x, y) & kRgb, drawn ? kRgb : background & kRgb) << x << "," << y;
        }
    EXPECT_EQ(pixmora::videoAddress(pixmora::kDepthBuffer)[0], depthBefore) << "row 272 is not drawn";
}

TEST_F(BlitTest, NothingIsDrawnForEmptyOrNegativeWidths) {
    struct Case {
        int width, height;
    };
    HeapImage image(pxNewImage(8, 8, 0xFFFFFFFF));
    // A zero or negative width or height, INT32_MIN included, writes no pixel. The call still
    // returns the GE wait's 0.
    for (Case c : {Case{0, 8}, Case{-5, 8}, Case{8, 0}, Case{INT32_MIN, 8}}) {
        uint64_t pixelsBefore = geCounters().pixelsWritten;
        int result = -1;
        runScheduled([&] { result = pxBlitImage(0, 0, image.get(), 0, 0, c.width, c.height, 0); });
        EXPECT_EQ(geCounters().pixelsWritten, pixelsBefore) << c.width << "x" << c.height;
        EXPECT_EQ(result, 0) << "the GE wait result";
    }
}

TEST_F(BlitTest, EachBlitIsOneListWithItsVerticesInside) {
    HeapImage image(pxNewImage(300, 10, 0xFF00FF00));
    uint64_t listsBefore = geCounters().listsRun;
    // 300 columns make four strips of 64 and one of 44. That is five sprites, two vertices each,
    // and all of them go in the one list.
    runScheduled([&] { pxBlitImage(0, 0, image.get(), 0, 0, 300, 10, 1); });
    EXPECT_EQ(geCounters().listsRun - listsBefore, 1u);
    // The vertices are expected inside the fixture's display-list buffer, so the GE's vertex
    // pointer must end within its bounds.
    auto* listStart = reinterpret_cast<const uint8_t*>(pixmora::g_state.displayList);
    auto* listEnd = listStart + sizeof pixmora::g_state.displayList;
    // The GE's vertex address has moved past the ten vertices it used.
    EXPECT_GT(ge().vertexAddress, listStart);
    EXPECT_LE(ge().vertexAddress, listEnd);
    // 16-bit texture coordinates in through mode, the vertex format each blit sets.
    EXPECT_EQ(ge().vertexType, uint32_t(kGeVertexTexture16 | kGeVertexThrough));
}

// --- GE state left behind ------------------------------------------------------

void expectTextureOf(const PxImage* image, int widthLog2, int heightLog2) {
    // Checks the texture setup one blit leaves. The buffer dimensions are given as log2, and the
    // scales are 1/textureWidth and 1/textureHeight of the padded buffer.
    EXPECT_EQ(ge().textureAddress, reinterpret_cast<const uint8_t*>(image->pixels));
    EXPECT_EQ(ge().textureFormat, kGePixel8888);
    EXPECT_EQ(ge().textureLevels, 1);
    EXPECT_EQ(ge().textureBufferWidth, image->textureWidth);
    EXPECT_EQ(ge().textureWidthLog2, widthLog2);
    EXPECT_EQ(ge().textureHeightLog2, heightLog2);
    EXPECT_EQ(ge().textureSwizzled, image->swizzled == 1);
    EXPECT_FLOAT_EQ(ge().textureScaleU, 1.0f / float(image->textureWidth));
    EXPECT_FLOAT_EQ(ge().textureScaleV, 1.0f / float(image->textureHeight));
}

void expectDefaultBlendAndTexturing() {
    // Settings each blit leaves whatever its blend argument, so they are checked after every case.
    EXPECT_EQ(ge().blendOperation, kGeBlendAdd);
    EXPECT_EQ(ge().blendSource, kGeFactorSourceAlpha);
    EXPECT_EQ(ge().blendDestination, kGeFactorOneMinusSourceAlpha);
    EXPECT_EQ(ge().blendFixSource, 0u);
    EXPECT_EQ(ge().blendFixDestination, 0u);
    EXPECT_EQ(ge().textureFunction, kGeTextureReplace);
    EXPECT_TRUE(ge().textureUsesAlpha);
    EXPECT_EQ(ge().magFilter, kGeFilterNearest);
    EXPECT_EQ(ge().alphaFunction, kGeTestGreater);
    EXPECT_EQ(ge().alphaReference, 0);
    EXPECT_TRUE(ge().texturing);
    EXPECT_TRUE(ge().scissorTest);
    EXPECT_FALSE(ge().depthTest);
}

TEST_F(BlitTest, BlendArgumentSetsTheSwitchesThatStay) {
    // 44 x 20 pads to 64 x 32 (log2 6 and 5). 3 x 300 pads to 4 x 512 (log2 2 and 9).
    HeapImage wide(pxNewImage(44, 20, 0xFF808080));   // 64 x 32
    HeapImage small(pxNewImage(3, 300, 0xFF808080));  // 4 x 512
    struct Case {
        PxImage* image;
        int blend;
        bool on;
        int widthLog2, heightLog2;
    };
    // Cases alternate images and switch states, so each blit must overwrite what the previous one
    // left. Blend 255 counts as on.
    for (Case c : {Case{wide.get(), 0, false, 6, 5}, Case{small.get(), 1, true, 2, 9},
                   Case{wide.get(), 0, false, 6, 5}, Case{wide.get(), 255, true, 6, 5}}) {
        runScheduled([&] { pxBlitImage(0, 0, c.image, 0, 0, 4, 4, c.blend); });
        EXPECT_EQ(ge().alphaTest, c.on) << "blend " << c.blend;
        EXPECT_EQ(ge().blending, c.on) << "blend " << c.blend;
        expectTextureOf(c.image, c.widthLog2, c.heightLog2);
        expectDefaultBlendAndTexturing();
    }
}

TEST_F(BlitTest, BlendPassesOperationFactorsAndFixedColoursThrough) {
    HeapImage image(pxNewImage(4, 4, 0x01C08040));
    paintScreen(0xFF204080);
    runScheduled([&] {
        // A zero-size blit still sets the switches, here off, although it draws nothing.
        pxBlitImage(0, 0, image.get(), 0, 0, 0, 0, 0);  // switches off, nothing drawn
        // Another alpha test in force, as a host might leave it.
        geListStart(pixmora::g_state.displayList);
        geSetAlphaTest(kGeTestAlways, 0x10, 0x0F);
        geListFinish();
        geWaitDrawing();
        pxBlitImageBlend(0, 0, image.get(), 0, 0, 4, 4, kGeBlendAdd, kGeFactorFixed, kGeFactorFixed, 0xAA808080,
                         0x55404040);
    });
    EXPECT_TRUE(ge().alphaTest);
    EXPECT_TRUE(ge().blending);
    EXPECT_EQ(ge().alphaFunction, kGeTestGreater);
    EXPECT_EQ(ge().alphaReference, 0);
    EXPECT_EQ(ge().alphaMask, 0xFF);
    EXPECT_EQ(ge().blendOperation, kGeBlendAdd);
    EXPECT_EQ(ge().blendSource, kGeFactorFixed);
    EXPECT_EQ(ge().blendDestination, kGeFactorFixed);
    EXPECT_EQ(ge().blendFixSource, 0x808080u) << "the alpha byte is dropped";
    EXPECT_EQ(ge().blendFixDestination, 0x404040u);
    expectTextureOf(image.get(), 2, 2);
    // Texel x 0x80/255 + pixel x 0x40/255 per channel; the texel's alpha (1)
    // only has to pass the test.
    uint32_t expected = 0;
    for (int c = 0; c < 3; ++c) {
        uint32_t t = channel(0x01C08040, c), d = channel(0xFF204080, c);
        expected |= ((t * 0x80 + d * 0x40 + 127) / 255) << (8 * c);
    }
    EXPECT_EQ(screenPixel(2, 2) & kRgb, expected);
}

TEST_F(BlitTest, FadedDrawsOpaqueTexelsAtTheGreyLevel) {
    struct Case {
        int grey;
        uint32_t expected;
    };
    const uint32_t colour = 0xFF336699, background = 0xFFFFFFFF;
    // Only the grey's low byte counts: 0x1FF acts as 0xFF. Opaque texels drop the destination
    // term, so grey 0x80 scales 0x99, 0x66, 0x33 to 0x4D, 0x33, 0x1A.
    for (Case c : {Case{255, colour & kRgb}, Case{0, 0x000000}, Case{0x1FF, colour & kRgb}, Case{0x80, 0x1A334D}}) {
        HeapImage image(pxNewImage(4, 4, colour));
        // An alpha-0 texel fails the alpha test, so its pixel keeps the background, alpha
        // included.
        texel(image.get(), 3, 3) = 0x00FFFFFF;  // not drawn
        paintScreen(background);
        runScheduled([&] { pxBlitImageFaded(0, 0, image.get(), 0, 0, 4, 4, c.grey); });
        EXPECT_EQ(screenPixel(1, 1) & kRgb, c.expected) << "grey " << c.grey;
        EXPECT_EQ(screenPixel(3, 3), background) << "alpha-0 texel";
        uint32_t level = uint32_t(c.grey) & 0xFF;
        EXPECT_EQ(ge().blendOperation, kGeBlendSubtract);
        EXPECT_EQ(ge().blendSource, kGeFactorFixed);
        EXPECT_EQ(ge().blendDestination, kGeFactorOneMinusSourceAlpha);
        EXPECT_EQ(ge().blendFixSource, level * 0x010101);
        EXPECT_EQ(ge().blendFixDestination, 0u);
        EXPECT_TRUE(ge().alphaTest);
        EXPECT_TRUE(ge().blending);
    }
}

TEST_F(BlitTest, SubtractStaysInForceUntilNearestMode) {
    // A half-transparent white over white: mixing keeps white, the faded
    // blend's subtraction gives 255 - 255 x 127/255 = 128.
    HeapImage texture(pxNewImage(4, 4, 0x80FFFFFF));
    struct Step {
        void (*call)(PxImage*);
        uint32_t expected;
        const char* what;
    };
    const Step steps[] = {
        {[](PxImage* image) { pxBlitImage(0, 0, image, 0, 0, 4, 4, 1); }, 0xFFFFFF, "mixing at first"},
        {[](PxImage* image) { pxBlitImageFaded(0, 0, image, 0, 0, 4, 4, 255); }, 0x808080, "faded"},
        {[](PxImage* image) { pxBlitImage(0, 0, image, 0, 0, 4, 4, 1); }, 0x808080, "blit after faded"},
        {[](PxImage* image) { pxBlitImage(0, 0, image, 0, 0, 4, 4, 1); }, 0x808080, "and the next one"},
        {[](PxImage* image) {
             // Restores the mixing blend, and the next blit returns to white.
             pxSetNearestMode();
             pxBlitImage(0, 0, image, 0, 0, 4, 4, 1);
         },
         0xFFFFFF, "after pxSetNearestMode"},
    };
    for (const Step& step : steps) {
        paintScreen(0xFFFFFFFF);
        runScheduled([&] { step.call(texture.get()); });
        EXPECT_EQ(screenPixel(1, 1) & kRgb, step.expected) << step.what;
    }
}

// --- Swizzled textures ---------------------------------------------------------

TEST_F(BlitTest, SwizzledTextureBlitsLikeItsRowOrderOriginal) {
    struct Case {
        int16_t width, height;
        int sx, sy, blitWidth, blitHeight, blend;
    };
    const Case cases[] = {
        {32, 16, 0, 0, 32, 16, 0},    // whole texture, two block rows of eight blocks
        {64, 32, 5, 3, 90, 40, 0},    // odd start, wrapping both ways, two strips
        {24, 40, 7, 9, 50, 30, 1},    // 32 x 64 buffer, blended
        {32, 16, -5, -11, 70, 30, 0}, // starting before column and row 0
    };
    for (const Case& c : cases) {
        // Unblended cases use opaque texels, so both copies are compared on fully defined colours.
        HeapImage original = randomImage(c.width, c.height, 11, c.blend == 0);
        HeapImage copy(pxNewImage(c.width, c.height, 0));
        // Copies the whole padded buffer before swizzling, so the two images hold the same texels,
        // padding included.
        std::memcpy(copy->pixels, original->pixels, size_t(copy->textureWidth) * copy->textureHeight * 4);
        zv::test::swizzleInPlace(copy.get());

        paintScreen(0xFF404040);
        runScheduled([&] {
            // The row-order original goes at (0, 0) and the swizzled copy at (200, 100). The two
            // areas don't overlap for any case.
            pxBlitImage(0, 0, original.get(), c.sx, c.sy, c.blitWidth, c.blitHeight, c.blend);
            pxBlitImage(200, 100, copy.get(), c.sx, c.sy, c.blitWidth, c.blitHeight, c.blend);
        });
        // Read after the second blit, so this reports the swizzled copy's texture.
        EXPECT_TRUE(ge().textureSwizzled);
        // Every pixel of the two areas is compared whole, alpha byte included.
        for (int y = 0; y < c.blitHeight; ++y)
            for (int x = 0; x < c.blitWidth; ++x)
                ASSERT_EQ(screenPixel(200 + x, 100 + y), screenPixel(x, y))
                    << c.width << "x" << c.height << " at " << x << "," << y;
    }
}

}  // namespace
