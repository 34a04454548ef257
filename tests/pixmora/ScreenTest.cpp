// Screen set-up, flips, clearing, the GE state after set-up and the frame-rate
// counter, checked through the software GE's state and the pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "pixmora.h"
#include "pixmora/state.h"
#include "platform/Display.h"
#include "platform/console/display.h"
#include "platform/Scheduler.h"
#include "platform/SoftwareGe.h"
#include "support/ScheduledTest.h"

namespace {

using zv::test::initPixmora;
using zv::test::runScheduled;

// The tests read this only after runScheduled has returned, so it holds whatever state the
// scheduled calls left in the software GE.
const zv::GeState& ge() { return zv::SoftwareGe::instance().state(); }

// Offsets are in bytes from the start of video memory. 0x88000 is 557056 bytes, which is one 512 x
// 272 buffer of four-byte pixels, so offsets 0 and 0x88000 are the two colour buffers.
uint32_t* vramWords(uint32_t offset) { return reinterpret_cast<uint32_t*>(zv::vramBase() + offset); }

class ScreenTest : public ::testing::Test {
protected:
    // Each test starts from the set-up state, with the draw buffer at 0x88000 and the shown buffer
    // at 0.
    void SetUp() override { initPixmora(); }
};

// Video memory holds a pattern before the module starts, and again before
// pxInit: each of the two must clear the shown buffer itself. The draw
// buffer keeps whatever video memory held.
TEST(ScreenStartTest, ModuleStartAndInitShowBlackBufferAAndDrawIntoB) {
    // The pattern's low 24 bits are not zero, so a pixel left over from it cannot pass the black
    // check, which ignores the top byte.
    static constexpr uint32_t kPattern = 0xA5C3E187;
    // kVramBytes / 4 words covers all of video memory: both colour buffers and everything after
    // them.
    auto fillVideoMemory = [] { std::fill_n(vramWords(0), zv::kVramBytes / 4, kPattern); };
    // The check waits for a vblank first, because the shown buffer only switches at the next one
    // (see the nullptr check below).
    auto expectBlackScreenAtNextVblank = [] {
        runScheduled([] { sceDisplayWaitVblankStart(); });
        EXPECT_EQ(zv::Display::instance().shownBuffer(), zv::vramBase());
        EXPECT_EQ(zv::Display::instance().shownBufferWidth(), 512);
        zv::Frame frame = zv::Display::instance().capture();
        for (uint32_t pixel : frame.pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0u);
    };
    // This is a plain TEST without the fixture, so moduleStart runs on a freshly reset platform
    // and does the first screen set-up itself.
    zv::test::resetPlatform();
    fillVideoMemory();
    runScheduled([] { pixmora::moduleStart(0, nullptr); });
    EXPECT_EQ(zv::Display::instance().shownBuffer(), nullptr) << "the first buffer shows from the next vblank";
    {
        SCOPED_TRACE("after the module start");
        expectBlackScreenAtNextVblank();
    }
    // Refilling the memory means the black screen checked next can only come from pxInit's own
    // clear.
    fillVideoMemory();
    runScheduled([] { pxInit(); });
    {
        SCOPED_TRACE("after pxInit");
        expectBlackScreenAtNextVblank();
    }
    EXPECT_EQ(ge().frameBufferOffset, 0x88000u);
    EXPECT_EQ(ge().frameBufferWidth, 512u);
    EXPECT_EQ(pxGetDrawBuffer(), vramWords(0x88000));
    // Only the shown buffer is cleared, so the draw buffer's first word still holds the pattern.
    EXPECT_EQ(pxGetDrawBuffer()[0], kPattern) << "the draw buffer keeps what video memory held";
}

TEST_F(ScreenTest, ScreenRecordAfterSetup) {
    PxScreen* screen = pxGetScreen();
    EXPECT_EQ(screen->width, 480);
    EXPECT_EQ(screen->height, 272);
    EXPECT_EQ(screen->stride, 512);
    EXPECT_EQ(screen->halfWidth, 240);
    EXPECT_EQ(screen->halfHeight, 136);
    // The stride of 512, not the width of 480, sets the buffer size: 512 x 272 x 4 = 557056, which
    // is the draw buffer's offset.
    EXPECT_EQ(screen->frameBytes, 557056);
    EXPECT_EQ(screen->drawBuffer, 0x88000u);
    EXPECT_EQ(screen->displayBuffer, 0u);
    EXPECT_EQ(pxGetScreenWidth(), 480);
    EXPECT_EQ(pxGetScreenHeight(), 272);
    EXPECT_EQ(pxGetStride(), 512);
    EXPECT_EQ(pxGetFrameBytes(), 557056);
    // The display list's address must be a multiple of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pxGetDisplayList()) % 16, 0u);
    EXPECT_EQ(pxReturnOneA(), 1);
    EXPECT_EQ(pxReturnOneB(), 1);

    // A width of 481 still gives a half width of 240, so the halving rounds down.
    runScheduled([] { pxSetupDisplay(481, 272, 512, 0x88000, 0); });
    EXPECT_EQ(pxGetScreen()->halfWidth, 240);
}

TEST_F(ScreenTest, GeStateAfterSetup) {
    const zv::GeState& s = ge();
    EXPECT_EQ(s.frameBufferFormat, uint32_t(kGePixel8888));
    // 0x110000 is 2 x 0x88000, which puts the depth buffer right after the two colour buffers.
    EXPECT_EQ(s.depthBufferOffset, 0x110000u);
    EXPECT_EQ(s.depthBufferWidth, 512u);
    EXPECT_EQ(s.regionX0, 0);
    EXPECT_EQ(s.regionY0, 0);
    // The region and scissor corners are inclusive: 479 and 271 are the width and height minus
    // one.
    EXPECT_EQ(s.regionX1, 479);
    EXPECT_EQ(s.regionY1, 271);
    EXPECT_TRUE(s.scissorTest);
    EXPECT_EQ(s.scissorX0, 0);
    EXPECT_EQ(s.scissorY0, 0);
    EXPECT_EQ(s.scissorX1, 479);
    EXPECT_EQ(s.scissorY1, 271);
    EXPECT_TRUE(s.clipping);
    EXPECT_EQ(s.shadeModel, 1);
    EXPECT_EQ(s.primitiveColour, 0xFFFFFFFFu);
    EXPECT_TRUE(s.texturing);
    EXPECT_EQ(s.textureFunction, kGeTextureReplace);
    EXPECT_TRUE(s.textureUsesAlpha);
    EXPECT_EQ(s.minFilter, kGeFilterNearest);
    EXPECT_EQ(s.magFilter, kGeFilterNearest);
    EXPECT_EQ(s.textureOffsetU, 0.0f);
    EXPECT_EQ(s.textureOffsetV, 0.0f);
    EXPECT_EQ(s.textureScaleU, 1.0f);
    EXPECT_EQ(s.textureScaleV, 1.0f);
    EXPECT_EQ(s.wrapU, kGeWrapRepeat);
    EXPECT_EQ(s.wrapV, kGeWrapRepeat);
    EXPECT_TRUE(s.alphaTest);
    EXPECT_EQ(s.alphaFunction, kGeTestGreater);
    EXPECT_EQ(s.alphaReference, 0);
    EXPECT_TRUE(s.blending);
    EXPECT_EQ(s.blendOperation, kGeBlendAdd);
    EXPECT_EQ(s.blendSource, kGeFactorSourceAlpha);
    EXPECT_EQ(s.blendDestination, kGeFactorOneMinusSourceAlpha);
    EXPECT_EQ(s.blendFixSource, 0u);
    EXPECT_EQ(s.blendFixDestination, 0u);
    EXPECT_FALSE(s.depthTest);
    EXPECT_EQ(s.depthFunction, kGeTestNever);
    EXPECT_FALSE(s.dithering || s.fog || s.lighting || s.culling || s.stencilTest || s.logicOperation || s.colourTest);
    EXPECT_EQ(s.clearColour, 0u);
    // Set-up sent no command word that the software GE failed to recognise.
    EXPECT_EQ(zv::SoftwareGe::instance().counters().unknownWords, 0u);
}

// Starting from draw 0x88000 and display 0, the first flip swaps them and returns 0, the new draw
// offset; the second swaps back and returns 0x88000.
TEST_F(ScreenTest, FlipsAlternateBuffers) {
    uint32_t first = 1, second = 1;
    runScheduled([&] {
        first = pxFlip();
        EXPECT_EQ(pxGetDrawBuffer(), vramWords(0));
        EXPECT_EQ(pxGetDisplayBuffer(), vramWords(0x88000));
        second = pxFlip();
    });
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0x88000u);
    EXPECT_EQ(pxGetDrawBuffer(), vramWords(0x88000));
    EXPECT_EQ(pxGetDisplayBuffer(), vramWords(0));
    EXPECT_EQ(zv::Display::instance().shownBuffer(), zv::vramBase()) << "flips switch at once";
}

TEST_F(ScreenTest, FlipShowsAtOnceAndNextListDrawsIntoTheOtherBuffer) {
    runScheduled([] {
        pxFlip();
        EXPECT_EQ(zv::Display::instance().shownBuffer(), zv::vramBase() + 0x88000);
        pxSetClearColor(0xFF00FF00);
        pxClearScreen();
    });
    // After the flip, the clear's list targets buffer 0, and the shown buffer at 0x88000 keeps its
    // set-up black.
    EXPECT_EQ(ge().frameBufferOffset, 0u);
    EXPECT_EQ(vramWords(0)[0] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(vramWords(0x88000)[0] & 0xFFFFFF, 0u);
}

TEST_F(ScreenTest, ClearWritesColourOfVisibleAreaOnly) {
    // The whole 512 x 272 draw buffer is filled, including the 32 columns past the visible width,
    // with an alpha byte of 0x5A that the clear must leave alone.
    uint32_t* draw = vramWords(0x88000);
    for (int i = 0; i < 512 * 272; ++i) draw[i] = 0x5A123456;
    uint16_t* depth = reinterpret_cast<uint16_t*>(zv::vramBase() + 0x110000);
    depth[0] = 0x1234;
    runScheduled([] {
        pxSetClearColor(0x800000FF);  // opaque-ish red; its alpha has no effect
        pxClearScreen();
    });
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 512; ++x) {
            uint32_t pixel = draw[y * 512 + x];
            // Each pixel's top byte stays 0x5A, so the clear writes only the colour bits.
            ASSERT_EQ(pixel >> 24, 0x5Au) << x << "," << y;
            // Columns 0 to 479 take the clear colour's low 24 bits; columns 480 to 511 keep
            // 0x123456.
            ASSERT_EQ(pixel & 0xFFFFFF, x < 480 ? 0x0000FFu : 0x123456u) << x << "," << y;
        }
    // The clear leaves the depth buffer untouched.
    EXPECT_EQ(depth[0], 0x1234);
}

TEST_F(ScreenTest, TextureModesSwitchFilterFunctionAndDepthTest) {
    runScheduled([] { pxSetLinearMode(); });
    EXPECT_EQ(ge().magFilter, kGeFilterLinear);
    EXPECT_EQ(ge().minFilter, kGeFilterLinear);
    EXPECT_EQ(ge().textureFunction, kGeTextureModulate);
    EXPECT_FALSE(ge().textureUsesAlpha);
    EXPECT_TRUE(ge().depthTest);
    // Linear mode switches the depth test on, but the comparison stays at the set-up value of
    // never.
    EXPECT_EQ(ge().depthFunction, kGeTestNever) << "no depth comparison is ever set";
    EXPECT_TRUE(ge().blending) << "the switches stay";

    runScheduled([] { pxSetNearestMode(); });
    EXPECT_EQ(ge().magFilter, kGeFilterNearest);
    EXPECT_EQ(ge().textureFunction, kGeTextureReplace);
    EXPECT_TRUE(ge().textureUsesAlpha);
    EXPECT_FALSE(ge().depthTest);
    EXPECT_EQ(ge().blendSource, kGeFactorSourceAlpha);
}

// The calls fall at 0, 0.4, 0.8 and 1.1 seconds. The first call publishes 1, the next two keep it,
// and the call after a second has passed publishes 3. The fifth call comes at the same instant and
// keeps 3, because the published value changes only once another second has gone by.
TEST_F(ScreenTest, FrameRateCounterPublishesCallsOfTheLastSecond) {
    std::vector<int> rates;
    runScheduled([&] {
        rates.push_back(pxUpdateFps());  // the first call publishes at once
        zv::Scheduler& clock = zv::Scheduler::instance();
        clock.blockUntil(clock.now() + 400000, zv::WaitReason::Delay);
        rates.push_back(pxUpdateFps());
        clock.blockUntil(clock.now() + 400000, zv::WaitReason::Delay);
        rates.push_back(pxUpdateFps());
        clock.blockUntil(clock.now() + 300000, zv::WaitReason::Delay);
        rates.push_back(pxUpdateFps());  // one second after the first
        rates.push_back(pxUpdateFps());
    });
    EXPECT_EQ(rates, (std::vector<int>{1, 1, 1, 3, 3}));
}

}  // namespace
