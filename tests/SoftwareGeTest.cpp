// The software GE: command decoding, sprites through the pixel pipeline, the
// fast paths against the general path, and its bounds (never reading outside
// a texture, never writing outside video memory).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/Display.h"
#include "platform/GeKit.h"
#include "platform/GePixelPipeline.h"
#include "platform/Scheduler.h"
#include "platform/SoftwareGe.h"
#include "support/ScheduledTest.h"

namespace {

// Two 16-bit texture coordinates, then three 16-bit positions, in the order the kSpriteVertex
// flags name; the static_assert holds the record at 10 bytes so that two vertices sit back to back
// with no padding.
struct alignas(2) SpriteVertex {
    uint16_t u, v;
    int16_t x, y, z;
};
static_assert(sizeof(SpriteVertex) == 10);

// Every test draws at this offset into video memory with rows 512 pixels apart, and drawBuffer
// reads the result back with that same stride.
constexpr uint32_t kDrawOffset = 0x88000;
constexpr uint32_t kSpriteVertex = kGeVertexTexture16 | kGeVertexThrough;

uint32_t* drawBuffer() { return reinterpret_cast<uint32_t*>(zv::vramBase() + kDrawOffset); }

class SoftwareGeTest : public ::testing::Test {
protected:
    // Each test's pixel and counter checks assume this reset: cells a sprite leaves alone must
    // read 0.
    void SetUp() override {
        zv::test::resetPlatform();
        geInit();
    }

    // A list with the library's usual set-up, then `body`, then finish and wait.
    template <typename Body>
    void runList(Body body) {
        // The list is built, finished and waited on inside the scheduled run, so the checks after
        // runList see the finished drawing.
        zv::test::runScheduled([&] {
            geListStart(m_list);
            geSetDrawTarget(kDrawOffset, 512);
            // Region and scissor are inclusive, 480 x 272 pixels, so the scissor test clips from x
            // = 480 on.
            geSetRegion(0, 0, 479, 271);
            geSetScissor(0, 0, 479, 271);
            geSwitch(GeCommand::ScissorTest, true);
            geSwitch(GeCommand::Texturing, true);
            // Replace with a white primitive colour puts each texel into the target unchanged,
            // alpha included.
            geSetTextureFunction(kGeTextureReplace, true);
            geSetPrimitiveColour(0xFFFFFFFF);
            body();
            geListFinish();
            geWaitDrawing();
        });
    }

    void sprite(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1) {
        // The two vertices are allocated in the list itself; a sprite is given by two corners, and
        // the tests show the second is exclusive.
        auto* vertices = static_cast<SpriteVertex*>(geListAllocate(2 * sizeof(SpriteVertex)));
        vertices[0] = {uint16_t(u0), uint16_t(v0), int16_t(x0), int16_t(y0), 0};
        vertices[1] = {uint16_t(u1), uint16_t(v1), int16_t(x1), int16_t(y1), 0};
        geDrawSprites(vertices, 2, kSpriteVertex);
    }

    alignas(16) uint32_t m_listWords[65536] = {};
    uint32_t* m_list = m_listWords;
};

TEST_F(SoftwareGeTest, UnknownWordsAreSkippedAndCounted) {
    // The two words that are not commands are counted and skipped, and the blending word between
    // them still takes effect.
    uint32_t words[] = {0xEE000001, geWord(GeCommand::Blending, 1), 0xFF123456, geWord(GeCommand::End, 0)};
    zv::SoftwareGe::instance().execute(words, 4);
    EXPECT_EQ(zv::SoftwareGe::instance().counters().unknownWords, 2u);
    EXPECT_TRUE(zv::SoftwareGe::instance().state().blending);
}

TEST_F(SoftwareGeTest, OpaqueSpriteCopiesTexelsWithTheirAlpha) {
    std::vector<uint32_t> texture(8 * 8);
    // The top byte cycles through 0x00, 0x11 and 0x22 and the low bits carry the index, so i = 4
    // gives 0x11000004; texels with alpha 0 must be copied too.
    for (size_t i = 0; i < texture.size(); ++i) texture[i] = 0x11000000u * (i % 3) + uint32_t(i);
    runList([&] {
        geSetTexture32(texture.data(), 8, 8, 8, false);
        sprite(10, 20, 18, 28, 0, 0, 8, 8);
    });
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(drawBuffer()[(20 + y) * 512 + 10 + x], texture[y * 8 + x]);
    // The sprite spans x = 10 to 17, so column 18 stays untouched.
    EXPECT_EQ(drawBuffer()[20 * 512 + 18], 0u);
    EXPECT_EQ(zv::SoftwareGe::instance().counters().pixelsWritten, 64u);
}

TEST_F(SoftwareGeTest, SpriteWrapsTextureAndStopsAtTheScissor) {
    std::vector<uint32_t> texture(4 * 1);
    for (int i = 0; i < 4; ++i) texture[i] = 0xFF000000u | uint32_t(i + 1);
    runList([&] {
        geSetTexture32(texture.data(), 4, 4, 1, false);
        // u runs from 2 to 22 across a texture 4 wide, so it wraps: x = 470 reads u = 2, which is
        // texel 3, and x = 473 reads u = 5, which is texel 2.
        sprite(470, 0, 490, 1, 2, 0, 22, 1);
    });
    for (int x = 470; x < 480; ++x) EXPECT_EQ(drawBuffer()[x] & 0xFF, uint32_t((x - 470 + 2) % 4 + 1)) << x;
    for (int x = 480; x < 512; ++x) EXPECT_EQ(drawBuffer()[x], 0u) << x;
}

TEST_F(SoftwareGeTest, FastPathsMatchTheGeneralPipeline) {
    // Random texels and background; the blended fast path against the general
    // blend of the same state (drawn through a path that cannot take the fast
    // route: a 2:1 scale over a texture of doubled texels).
    std::mt19937 random(7);
    std::vector<uint32_t> texture(64 * 4), doubled(128 * 4);
    for (auto& texel : texture) texel = random();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 128; ++x) doubled[y * 128 + x] = texture[y * 64 + x / 2];
    std::vector<uint32_t> background(512 * 8);
    for (auto& pixel : background) pixel = random();
    // The random background gives every pixel its own destination colour for the blend.
    std::memcpy(drawBuffer(), background.data(), background.size() * 4);
    runList([&] {
        geSwitch(GeCommand::Blending, true);
        geSwitch(GeCommand::AlphaTest, true);
        geSetAlphaTest(kGeTestGreater, 0, 0xFF);
        geSetBlendFunction(kGeBlendAdd, kGeFactorSourceAlpha, kGeFactorOneMinusSourceAlpha, 0, 0);
        geSetTexture32(texture.data(), 64, 64, 4, false);
        sprite(0, 0, 64, 4, 0, 0, 64, 4);            // fast path
        geSetTexture32(doubled.data(), 128, 128, 4, false);
        sprite(100, 0, 164, 4, 0, 0, 128, 4);        // general path, same texels
    });
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t s = texture[y * 64 + x];
            uint32_t fast = drawBuffer()[y * 512 + x];
            uint32_t general = drawBuffer()[y * 512 + 100 + x];
            uint32_t d = background[y * 512 + x], d2 = background[y * 512 + 100 + x];
            // Same source and formula: compare against the formula directly.
            for (int c = 0; c < 4; ++c) {
                uint32_t a = s >> 24;
                ASSERT_EQ((fast >> (8 * c)) & 0xFF, zv::blendChannel((s >> (8 * c)) & 0xFF, (d >> (8 * c)) & 0xFF, a));
                if (a == 0) ASSERT_EQ(general, d2);
                else ASSERT_EQ((general >> (8 * c)) & 0xFF, zv::blendChannel((s >> (8 * c)) & 0xFF, (d2 >> (8 * c)) & 0xFF, a));
            }
        }
}

TEST_F(SoftwareGeTest, SmallSwizzledTextureReadsOnlyItsBlock) {
    // A 2 x 2 texture occupies one swizzled block of 4 x 8 texels: exactly
    // 128 bytes, allocated on the heap so that AddressSanitizer sees any read
    // past it.
    std::unique_ptr<uint32_t[]> block(new uint32_t[32]());
    // A swizzled block row holds 4 texels, so the second texture row starts at index 4, not at 2.
    block[0] = 0xFF0000AA, block[1] = 0xFF0000BB, block[4] = 0xFF0000CC, block[5] = 0xFF0000DD;
    runList([&] {
        geSetTexture32(block.get(), 2, 2, 2, true);
        // A 6 x 6 sprite over a 2 x 2 texture wraps both u and v modulo 2.
        sprite(0, 0, 6, 6, 0, 0, 6, 6);
    });
    EXPECT_EQ(drawBuffer()[0], 0xFF0000AAu);
    EXPECT_EQ(drawBuffer()[1], 0xFF0000BBu);
    EXPECT_EQ(drawBuffer()[2], 0xFF0000AAu) << "wraps at width 2";
    EXPECT_EQ(drawBuffer()[512], 0xFF0000CCu);
    EXPECT_EQ(drawBuffer()[512 + 1], 0xFF0000DDu);
}

TEST_F(SoftwareGeTest, DrawingNeverLeavesVideoMemory) {
    std::vector<uint32_t> texture(16 * 16, 0xFFFFFFFF);
    zv::test::runScheduled([&] {
        geListStart(m_list);
        // A draw target near the end of video memory, a huge region.
        geSetDrawTarget(uint32_t(zv::kVramBytes - 512 * 4 * 2), 512);
        geSetRegion(0, 0, 1023, 1023);
        geSwitch(GeCommand::Texturing, true);
        geSetTextureFunction(kGeTextureReplace, true);
        geSetTexture32(texture.data(), 16, 16, 16, false);
        sprite(-100, -100, 1000, 1000, 0, 0, 1100, 1100);
        geSetClearColour(0xFFFFFFFF);
        geClear(kGeClearColour | kGeClearAlpha | kGeClearDepth);
        geListFinish();
        geWaitDrawing();
    });
    // This is the last 32-bit pixel of video memory, which the white sprite or the white clear
    // must reach.
    const uint32_t* last = reinterpret_cast<const uint32_t*>(zv::vramBase() + zv::kVramBytes) - 1;
    EXPECT_EQ(*last, 0xFFFFFFFFu) << "the last pixel inside is drawn";
}

TEST_F(SoftwareGeTest, ListCostAdvancesTheClockAtSync) {
    std::vector<uint32_t> texture(512 * 512, 0xFF102030);
    uint64_t before = 0, after = 0;
    zv::test::runScheduled([&] {
        before = zv::Scheduler::instance().now();
        geListStart(m_list);
        geSetDrawTarget(kDrawOffset, 512);
        geSetRegion(0, 0, 479, 271);
        geSwitch(GeCommand::Texturing, true);
        geSetTextureFunction(kGeTextureReplace, true);
        geSetTexture32(texture.data(), 512, 512, 512, false);
        sprite(0, 0, 480, 272, 0, 0, 480, 272);
        geListFinish();
        geWaitDrawing();
        after = zv::Scheduler::instance().now();
    });
    // The expected cost is 1 plus the pixel count over 256, rounded up: 480 x 272 = 130560 pixels,
    // 130560 / 256 = 510, so 511 clock units.
    EXPECT_EQ(after - before, 1u + (480u * 272 + 255) / 256);
}

}  // namespace
