// The software GE: command decoding, sprites through the pixel pipeline, the
// fast paths against the general path, and its bounds (never reading outside
// a texture, never writing outside video memory).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/Display.h"
#include "platform/GeKit.h"
#include "platform/GePixelPipeline.h"
#include "platform/GeRowBlend.h"
#include "platform/Scheduler.h"
#include "platform/SoftwareGe.h"
#include "support/GeLists.h"
#include "support/ScheduledTest.h"

namespace {

using zv::test::SpriteVertex;

constexpr uint32_t kDrawOffset = 0x88000;
constexpr uint32_t kSpriteVertex = kGeVertexTexture16 | kGeVertexThrough;

uint32_t* drawBuffer() { return reinterpret_cast<uint32_t*>(zv::vramBase() + kDrawOffset); }

class SoftwareGeTest : public ::testing::Test {
protected:
    void SetUp() override {
        zv::test::resetPlatform();
        geInit();
    }

    // A list with the library's usual set-up, then `body`, then finish and wait.
    template <typename Body>
    void runList(Body body) {
        zv::test::runScheduled([&] {
            zv::test::startTexturedList(m_list, kDrawOffset);
            body();
            geListFinish();
            geWaitDrawing();
        });
    }

    void sprite(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1) {
        zv::test::emitSprite(x0, y0, x1, y1, u0, v0, u1, v1);
    }

    alignas(16) uint32_t m_listWords[65536] = {};
    uint32_t* m_list = m_listWords;
};

TEST_F(SoftwareGeTest, UnknownWordsAreSkippedAndCounted) {
    uint32_t words[] = {0xEE000001, geWord(GeCommand::Blending, 1), 0xFF123456, geWord(GeCommand::End, 0)};
    zv::SoftwareGe::instance().execute(words, 4);
    EXPECT_EQ(zv::SoftwareGe::instance().counters().unknownWords, 2u);
    EXPECT_TRUE(zv::SoftwareGe::instance().state().blending);
}

TEST_F(SoftwareGeTest, OpaqueSpriteCopiesTexelsWithTheirAlpha) {
    std::vector<uint32_t> texture(8 * 8);
    for (size_t i = 0; i < texture.size(); ++i) texture[i] = 0x11000000u * (i % 3) + uint32_t(i);
    runList([&] {
        geSetTexture32(texture.data(), 8, 8, 8, false);
        sprite(10, 20, 18, 28, 0, 0, 8, 8);
    });
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(drawBuffer()[(20 + y) * 512 + 10 + x], texture[y * 8 + x]);
    EXPECT_EQ(drawBuffer()[20 * 512 + 18], 0u);
    EXPECT_EQ(zv::SoftwareGe::instance().counters().pixelsWritten, 64u);
}

TEST_F(SoftwareGeTest, SpriteWrapsTextureAndStopsAtTheScissor) {
    std::vector<uint32_t> texture(4 * 1);
    for (int i = 0; i < 4; ++i) texture[i] = 0xFF000000u | uint32_t(i + 1);
    runList([&] {
        geSetTexture32(texture.data(), 4, 4, 1, false);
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

// Texels for the row blend: every alpha equally likely to be 0, 255 or
// anything; or a picture like the system's art: runs of clear and of opaque
// texels joined by soft edges a few texels wide.
std::vector<uint32_t> randomTexels(std::mt19937& random, size_t count) {
    std::vector<uint32_t> texels(count);
    for (auto& texel : texels) {
        uint32_t alphas[] = {0x00, 0xFF, uint32_t(random() & 0xFF)};
        texel = (random() & 0xFFFFFF) | alphas[random() % 3] << 24;
    }
    return texels;
}

std::vector<uint32_t> pictureTexels(std::mt19937& random, size_t count) {
    std::vector<uint32_t> texels;
    bool opaque = random() & 1;
    while (texels.size() < count) {
        size_t run = 1 + random() % 70, edge = random() % 4;
        for (size_t i = 0; i < run; ++i) texels.push_back((random() & 0xFFFFFF) | (opaque ? 0xFF000000u : 0));
        for (size_t i = 0; i < edge; ++i) texels.push_back((random() & 0xFFFFFF) | (1 + random() % 254) << 24);
        opaque = !opaque;
    }
    texels.resize(count);
    return texels;
}

// Restores the row blend the GE uses when it goes out of scope.
struct RowBlendLevelScope {
    zv::SimdLevel saved = zv::rowBlendLevel();
    ~RowBlendLevelScope() { zv::useRowBlendLevel(saved); }
};

std::vector<zv::SimdLevel> supportedSimdLevels() {
    std::vector<zv::SimdLevel> levels;
    for (zv::SimdLevel level : zv::kSimdLevels)
        if (zv::simdLevelSupported(level)) levels.push_back(level);
    return levels;
}

uint32_t blendedPixel(uint32_t texel, uint32_t pixel) {
    uint32_t out = 0;
    for (int c = 0; c < 32; c += 8)
        out |= uint32_t(zv::blendChannel((texel >> c) & 0xFF, (pixel >> c) & 0xFF, texel >> 24)) << c;
    return out;
}

TEST_F(SoftwareGeTest, BlendVersionsAgreeWithTheFormula) {
    // Every version the CPU can run, over three rows of lengths that leave
    // every possible tail, starting at several alignments (each row at
    // another), against blendChannel channel by channel; the pixels around
    // the rows stay as they were.
    constexpr size_t kMargin = 20, kRows = 3;
    const size_t lengths[] = {0,  1,  2,  3,  4,  5,  7,  8,  9,   12,  15,  16,
                              17, 31, 32, 33, 47, 63, 64, 65, 100, 127, 217, 480};
    std::mt19937 random(5);
    std::vector<zv::SimdLevel> levels = supportedSimdLevels();
    ASSERT_FALSE(levels.empty());
    for (zv::SimdLevel level : levels)
        for (bool picture : {false, true})
            for (size_t count : lengths)
                for (size_t misalign : {0, 1, 3}) {
                    size_t sourceStride = count + 2 * kMargin + 1, destinationStride = count + 2 * kMargin + 3;
                    std::vector<uint32_t> source = picture ? pictureTexels(random, sourceStride * kRows)
                                                           : randomTexels(random, sourceStride * kRows);
                    std::vector<uint32_t> destination(destinationStride * kRows);
                    for (auto& pixel : destination) pixel = random();
                    std::vector<uint32_t> blended = destination;
                    size_t from = kMargin - misalign, to = kMargin + 2 * misalign;
                    zv::blendSourceAlpha(
                        {blended.data() + to, destinationStride, source.data() + from, sourceStride, count, kRows},
                        level);
                    for (size_t i = 0; i < blended.size(); ++i) {
                        size_t row = i / destinationStride, column = i % destinationStride;
                        bool inside = column >= to && column < to + count;
                        uint32_t texel = inside ? source[row * sourceStride + from + column - to] : 0;
                        ASSERT_EQ(blended[i], inside ? blendedPixel(texel, destination[i]) : destination[i])
                            << zv::simdLevelName(level) << (picture ? ", picture" : ", random") << ", " << count
                            << " pixels, misaligned by " << misalign << ", row " << row << " pixel "
                            << int(column) - int(to);
                    }
                }
}

struct TextureCase {
    int width, height, bufferWidth;
    bool swizzled;
    int x, y, spriteWidth, spriteHeight, u, v;
    const char* what;
};

const TextureCase kTextureCases[] = {
    {64, 32, 64, false, 10, 5, 100, 40, 50, 20, "row order, wrapping both ways"},
    {64, 32, 64, true, 10, 5, 100, 40, 50, 20, "swizzled, wrapping both ways"},
    {256, 256, 256, true, 0, 30, 217, 222, 0, 0, "swizzled menu"},
    {32, 64, 32, true, 7, 3, 50, 30, 7, 9, "swizzled, starting inside a block"},
    {2, 2, 2, true, 0, 0, 6, 6, 0, 0, "swizzled, smaller than one block"},
    {8, 4, 8, true, 3, 3, 20, 10, 1, 1, "swizzled, lower than one block"},
    {16, 16, 8, true, 0, 0, 40, 20, 0, 0, "swizzled, buffer narrower than the texture"},
    {32, 8, 64, false, 0, 0, 70, 8, 0, 0, "row order, buffer wider than the texture"},
    {32, 32, 32, true, 470, 260, 30, 30, 0, 0, "swizzled, cut by the scissor"},
};

TEST_F(SoftwareGeTest, FastPathsMatchTheGeneralPathOnEveryTexture) {
    // Replace takes the fast paths; modulate with opaque white gives the same
    // fragments through the general path. Textures are exactly as large as
    // the GE may read, so AddressSanitizer reports any read past them.
    std::mt19937 random(9);
    std::vector<uint32_t> background(512 * 272);
    for (auto& pixel : background) pixel = random();
    RowBlendLevelScope restore;
    for (const TextureCase& c : kTextureCases) {
        zv::GeState shape;
        shape.textureBufferWidth = c.bufferWidth;
        shape.textureHeightLog2 = __builtin_ctz(unsigned(c.height));
        shape.textureSwizzled = c.swizzled;
        size_t extent = zv::textureExtentTexels(shape);
        // Random alphas for half the cases, a picture for the other half.
        bool picture = (&c - kTextureCases) % 2 == 1;
        std::vector<uint32_t> texels = picture ? pictureTexels(random, extent) : randomTexels(random, extent);
        std::unique_ptr<uint32_t[]> texture(new uint32_t[extent]);
        std::copy(texels.begin(), texels.end(), texture.get());
        for (bool blend : {false, true}) {
            auto draw = [&](int textureFunction) {
                std::memcpy(drawBuffer(), background.data(), background.size() * 4);
                runList([&] {
                    geSwitch(GeCommand::Blending, blend);
                    geSwitch(GeCommand::AlphaTest, blend);
                    geSetAlphaTest(kGeTestGreater, 0, 0xFF);
                    geSetBlendFunction(kGeBlendAdd, kGeFactorSourceAlpha, kGeFactorOneMinusSourceAlpha, 0, 0);
                    geSetTextureFunction(textureFunction, true);
                    geSetTexture32(texture.get(), c.bufferWidth, c.width, c.height, c.swizzled);
                    sprite(c.x, c.y, c.x + c.spriteWidth, c.y + c.spriteHeight, c.u, c.v, c.u + c.spriteWidth,
                           c.v + c.spriteHeight);
                });
                return std::vector<uint32_t>(drawBuffer(), drawBuffer() + background.size());
            };
            std::vector<uint32_t> general = draw(kGeTextureModulate);
            // Copies do not blend; blends run in every version.
            for (zv::SimdLevel level : blend ? supportedSimdLevels() : std::vector{zv::widestSimdLevel()}) {
                zv::useRowBlendLevel(level);
                std::vector<uint32_t> fast = draw(kGeTextureReplace);
                auto difference = std::mismatch(fast.begin(), fast.end(), general.begin());
                size_t at = size_t(difference.first - fast.begin());
                EXPECT_EQ(difference.first, fast.end())
                    << c.what << (blend ? ", blended" : ", copied") << " (" << zv::simdLevelName(level)
                    << "): first difference at " << at % 512 << "," << at / 512;
            }
        }
    }
}

TEST_F(SoftwareGeTest, AdjoiningStripsDrawLikeOneSprite) {
    // Strips of one primitive that continue each other are drawn whole; the
    // pixels are those of one sprite and of the strips drawn one by one.
    std::mt19937 random(3);
    std::vector<uint32_t> texture(128 * 16);
    for (auto& texel : texture) texel = random();
    struct Strip {
        int x0, x1, u0;
    };
    auto draw = [&](std::vector<Strip> strips, bool onePrimitive) {
        std::memset(drawBuffer(), 0x40, 512 * 272 * 4);
        runList([&] {
            geSwitch(GeCommand::Blending, true);
            geSetBlendFunction(kGeBlendAdd, kGeFactorSourceAlpha, kGeFactorOneMinusSourceAlpha, 0, 0);
            geSetTexture32(texture.data(), 128, 128, 16, false);
            if (!onePrimitive) {
                for (const Strip& strip : strips) sprite(strip.x0, 2, strip.x1, 14, strip.u0, 3, strip.u0 + strip.x1 - strip.x0, 15);
                return;
            }
            auto* vertices = static_cast<SpriteVertex*>(geListAllocate(strips.size() * 2 * sizeof(SpriteVertex)));
            for (size_t i = 0; i < strips.size(); ++i) {
                const Strip& strip = strips[i];
                vertices[2 * i] = {uint16_t(strip.u0), 3, int16_t(strip.x0), 2, 0};
                vertices[2 * i + 1] = {uint16_t(strip.u0 + strip.x1 - strip.x0), 15, int16_t(strip.x1), 14, 0};
            }
            geDrawSprites(vertices, int(strips.size() * 2), kSpriteVertex);
        });
        return std::vector<uint32_t>(drawBuffer(), drawBuffer() + 512 * 272);
    };
    uint64_t spritesBefore = zv::SoftwareGe::instance().counters().primitivesDrawn;
    std::vector<uint32_t> joined = draw({{10, 74, 50}, {74, 110, 114}}, true);
    EXPECT_EQ(zv::SoftwareGe::instance().counters().primitivesDrawn - spritesBefore, 2u) << "sprites, not runs";
    EXPECT_EQ(joined, draw({{10, 110, 50}}, true)) << "one sprite";
    EXPECT_EQ(joined, draw({{10, 74, 50}, {74, 110, 114}}, false)) << "strips one by one";
    // Strips that do not continue each other's texels stay apart.
    std::vector<uint32_t> jump = draw({{10, 74, 50}, {74, 110, 0}}, true);
    EXPECT_EQ(jump, draw({{10, 74, 50}, {74, 110, 0}}, false));
    EXPECT_NE(jump, joined);
}

TEST_F(SoftwareGeTest, SmallSwizzledTextureReadsOnlyItsBlock) {
    // A 2 x 2 texture occupies one swizzled block of 4 x 8 texels: exactly
    // 128 bytes, allocated on the heap so that AddressSanitizer sees any read
    // past it.
    std::unique_ptr<uint32_t[]> block(new uint32_t[32]());
    block[0] = 0xFF0000AA, block[1] = 0xFF0000BB, block[4] = 0xFF0000CC, block[5] = 0xFF0000DD;
    runList([&] {
        geSetTexture32(block.get(), 2, 2, 2, true);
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
    const uint32_t* last = reinterpret_cast<const uint32_t*>(zv::vramBase() + zv::kVramBytes) - 1;
    EXPECT_EQ(*last, 0xFFFFFFFFu) << "the last pixel inside is drawn";
}

TEST_F(SoftwareGeTest, ListCostAdvancesTheClockAtSync) {
    // Every pixel of a sprite counts, also where a blend skips its texel:
    // the cost is the same whatever the texels' alpha.
    struct Case {
        uint32_t texel;
        bool blend;
        const char* what;
    };
    for (Case c : {Case{0xFF102030, false, "copied"}, Case{0xFF102030, true, "opaque, blended"},
                   Case{0x00102030, true, "clear, blended"}, Case{0x80102030, true, "half, blended"}}) {
        std::vector<uint32_t> texture(512 * 512, c.texel);
        uint64_t before = 0, after = 0;
        zv::test::runScheduled([&] {
            before = zv::Scheduler::instance().now();
            zv::test::startTexturedList(m_list, kDrawOffset);
            geSwitch(GeCommand::Blending, c.blend);
            geSetBlendFunction(kGeBlendAdd, kGeFactorSourceAlpha, kGeFactorOneMinusSourceAlpha, 0, 0);
            geSetTexture32(texture.data(), 512, 512, 512, false);
            sprite(0, 0, 480, 272, 0, 0, 480, 272);
            geListFinish();
            geWaitDrawing();
            after = zv::Scheduler::instance().now();
        });
        EXPECT_EQ(after - before, 1u + (480u * 272 + 255) / 256) << c.what;
    }
}

}  // namespace
