// Anti-aliased text: the coverage blend, both families' clipping and line
// rules, measuring, Latin-1 bytes, and glyph-set text with its start refusal
// and its stop at column 481. Glyphs are checked against what an independent
// FreeType face renders; longer texts against the same function drawing their
// pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixmora.h"
#include "pixmora/text.h"
#include "support/ScheduledTest.h"
#include "support/TestFonts.h"
#include "support/TestImage.h"

namespace {

using zv::test::ReferenceFace;
using zv::test::runScheduled;
using zv::test::TestFont;
using zv::test::TestGlyphSet;
using zv::test::TestImage;

// Text is drawn in this colour throughout, so a pixel's new value comes from coverage alone.
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Background for the clipping and refusal checks: any pixel still holding it after a draw was not
// written.
constexpr uint32_t kSentinel = 0x5A3C1E0F;
// Pixel size for both the font and the glyph set; glyph-set images index their pixels as a kSize x
// kSize grid (see the GlyphImageIsBlendedAtThePen check).
constexpr int kSize = 16;

// A screen-layout surface (480 x 272 visible, rows 512 apart) is exactly the
// buffer of a 480 x 272 image, so both families can draw into one.
constexpr int kScreenWidth = 480, kScreenHeight = 272;

// The pixels a single glyph leaves when drawn in white on a cleared surface:
// its coverage in every byte, with its bitmap's top-left at (x, y).
std::vector<uint32_t> lonelyGlyphPixels(const TestImage& like, const FT_Bitmap& bitmap, int x, int y) {
    // Sized like the whole buffer, padding columns included, so those columns stay 0 and the
    // result compares directly with buffer().
    std::vector<uint32_t> pixels(like.buffer().size(), 0);
    const PxImage& image = *like.get();
    // Only the visible width and height are filled, and rows are placed by textureWidth;
    // multiplying by 0x01010101 copies the coverage byte into all four channels, e.g. coverage
    // 0x80 gives 0x80808080, the same value white blended onto zero gives.
    for (int r = 0; r < image.height; ++r)
        for (int c = 0; c < image.width; ++c)
            pixels[size_t(r) * image.textureWidth + c] = zv::test::bitmapCoverage(bitmap, c - x, r - y) * 0x01010101u;
    return pixels;
}

// Each text test starts from a freshly reset platform.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override { zv::test::resetPlatform(); }
};

// The blend, one pixel at a time.
struct BlendCase {
    const char* what;
    uint32_t pixel;
    // 0 leaves the pixel unchanged and 255 stores the colour; the cases below only use values in
    // that range.
    unsigned coverage;
    // Packed with the lowest channel in the low byte and alpha in the top byte, as unpacked below.
    uint32_t colour;
    uint32_t expected;
};

TEST(TextBlendTest, CoverageBlendsEveryChannelByTheIntegerFormula) {
    // Each channel becomes pixel*(255-coverage)/255 + colour*coverage/255. For example, half
    // opaque black on white gives 255*127/255 + 0 = 127 (0x7F) in each colour channel and 127 +
    // 255*128/255 = 255 in alpha.
    const BlendCase cases[] = {
        {"half white on zero", 0x00000000, 128, 0xFFFFFFFF, 0x80808080},
        {"half opaque black on white", 0xFFFFFFFF, 128, 0xFF000000, 0xFF7F7F7F},
        {"full coverage stores the colour", 0x12345678, 255, 0x89ABCDEF, 0x89ABCDEF},
        {"no coverage leaves the pixel", 0x12345678, 0, 0x89ABCDEF, 0x12345678},
        {"alpha 0 makes covered pixels more transparent", 0xFFFFFFFF, 128, 0x00FFFFFF, 0x7FFFFFFF},
        // 200 * 0x10 / 255 = 12 and 55 * 0xF0 / 255 = 51, truncated apart.
        {"each quotient truncated", 0x10101010, 55, 0xF0F0F0F0, 0x3F3F3F3F},
    };
    for (const BlendCase& c : cases) {
        // blendPixel takes the colour as four bytes, lowest channel first, so byte 3 is the top
        // byte, the one the "alpha 0" case clears.
        uint8_t colour[4] = {uint8_t(c.colour), uint8_t(c.colour >> 8), uint8_t(c.colour >> 16), uint8_t(c.colour >> 24)};
        uint32_t pixel = c.pixel;
        pixmora::blendPixel(&pixel, c.coverage, colour);
        EXPECT_EQ(pixel, c.expected) << c.what;
    }
}

TEST(TextBlendTest, CoverageBitmapIsClippedToTheSurfaceOnEverySide) {
    // A 3 x 3 bitmap of full coverage on a 4 x 3 surface with rows 6 apart.
    uint8_t coverage[9];
    std::memset(coverage, 255, sizeof coverage);
    FT_Bitmap bitmap{};
    bitmap.rows = 3;
    bitmap.width = 3;
    bitmap.pitch = 3;
    bitmap.buffer = coverage;
    // A colour of 1 in every channel at full coverage writes exactly 0x01010101, so a written
    // pixel is told apart from an untouched 0.
    const uint8_t colour[4] = {1, 1, 1, 1};
    // Each case puts the 3 x 3 bitmap at (x, y); rows mark with '#' the cells expected to be
    // written. At (-1, -1) only the bitmap's lower-right 2 x 2 lands. At (2, 1) column 4 is cut
    // off by the width of 4 even though the row buffer is 6 wide. (-3, 0) is wholly left of the
    // surface and (1, 3) wholly below it.
    struct Case {
        int x, y;
        const char* rows[3];
    } cases[] = {
        {-1, -1, {"##....", "##....", "......"}},
        {2, 1, {"......", "..##..", "..##.."}},
        {-3, 0, {"......", "......", "......"}},
        {1, 3, {"......", "......", "......"}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> surface(6 * 3, 0);
        // Width 4 and height 3 bound the drawing; 6 is only the row stride, so columns 4 and 5
        // must stay 0 in every case.
        pixmora::blendCoverage(bitmap, c.x, c.y, colour, surface.data(), 4, 3, 6);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 6; ++col)
                EXPECT_EQ(surface[r * 6 + col], c.rows[r][col] == '#' ? 0x01010101u : 0u)
                    << "at (" << c.x << ", " << c.y << "), pixel " << col << ", " << r;
    }
}

TEST(TextBlendTest, Latin1LettersWidenAndOtherHighBytesGoNegative) {
    const std::string letters = "\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEF\xF1\xF9\xB5";
    for (int byte = 0; byte < 256; ++byte) {
        // Bytes below 0x80 and the listed letters keep their value; every other high byte becomes
        // negative, e.g. 0xE4 (228) widens to 228 - 256 = -28.
        bool itself = byte < 0x80 || letters.find(char(byte)) != std::string::npos;
        EXPECT_EQ(pixmora::widenLatin1(uint8_t(byte)), itself ? byte : byte - 256) << "byte " << byte;
    }
}

TEST(TextBlendTest, CountLinesIsOnePlusTheNewlines) {
    // Only '\n' counts. An empty string is still one line, a trailing newline opens a line of its
    // own, and '\r' adds nothing, so "\r\n\r\n" has 3.
    EXPECT_EQ(pxCountLines(""), 1);
    EXPECT_EQ(pxCountLines("abc"), 1);
    EXPECT_EQ(pxCountLines("a\nb\n"), 3);
    EXPECT_EQ(pxCountLines("\r\n\r\n"), 3);
}

TEST_F(TextTest, ImageTextIsClippedToTheImagesWidthAndHeight) {
    runScheduled([] {
        TestFont font(kSize);
        // A 44 x 20 image in a 64 x 32 buffer; the baseline on its last row + 1
        // keeps the part of each glyph above the baseline.
        TestImage clipped(44, 20, kSentinel), unclipped(128, 64, kSentinel);
        // Drawn with the baseline at y = 20, one row past the last row.
        EXPECT_EQ(pxDrawTextToImage(font.get(), 0, 20, "WWWWWWWW", kWhite, clipped.get()), 0);
        // The same text in an image large enough that nothing is cut gives the reference pixels.
        pxDrawTextToImage(font.get(), 0, 20, "WWWWWWWW", kWhite, unclipped.get());
        bool drewSomething = false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                // Inside the 44 x 20 area the pixels must equal the reference; the padding columns
                // 44..63 and rows 20..31 of the buffer must keep the sentinel.
                uint32_t expected = x < 44 && y < 20 ? unclipped.at(x, y) : kSentinel;
                ASSERT_EQ(clipped.at(x, y), expected) << x << ", " << y;
                // Both images start as sentinel, so without this the check would also pass if
                // nothing were drawn at all.
                drewSomething |= expected != kSentinel;
            }
        EXPECT_TRUE(drewSomething);
    });
}

TEST_F(TextTest, ScreenTextIsClippedTo480By272) {
    runScheduled([] {
        TestFont font(kSize);
        // Guard rows below the 272 rows of the surface.
        std::vector<uint32_t> screen(512 * (kScreenHeight + 16), kSentinel);
        // A 1024 x 512 image that the text fits in unclipped, used as the reference for the
        // visible part.
        TestImage reference(1024, 512, kSentinel);
        // Starting at x 460 the four glyphs run past column 479, and the baseline at 280 is below
        // the last row, so only the upper parts of the glyphs fall inside.
        EXPECT_EQ(pxDrawText(font.get(), 460, 280, "WWWW", kWhite, screen.data()), 1);
        pxDrawTextToImage(font.get(), 460, 280, "WWWW", kWhite, reference.get());
        for (int y = 0; y < kScreenHeight + 16; ++y)
            for (int x = 0; x < 512; ++x) {
                // Columns 480..511 of each row and the guard rows must keep the sentinel; the
                // visible area must match the reference.
                uint32_t expected = x < kScreenWidth && y < kScreenHeight ? reference.at(x, y) : kSentinel;
                ASSERT_EQ(screen[y * 512 + x], expected) << x << ", " << y;
            }
    });
}

// The two FreeType families drawing into the same 480 x 272 layout.
struct FontFamily {
    const char* name;
    std::function<void(PxFont*, int x, int y, const char*, TestImage&)> draw;
    int glyphHeightFactor;  // newline: baseline += factor x latest glyph's rows + gap
    // Rows added on top of the glyph-height term at each newline.
    int gapRows;
    // Whether '\r' is drawn as a glyph with its own advance (true) or skipped (false).
    bool drawsCarriageReturn;
};

// For a latest glyph of 12 rows, a newline moves the image baseline by 1*12+5 = 17 and the screen
// baseline by 2*12+0 = 24.
std::vector<FontFamily> fontFamilies() {
    return {
        {"pxDrawTextToImage",
         [](PxFont* font, int x, int y, const char* text, TestImage& image) {
             pxDrawTextToImage(font, x, y, text, kWhite, image.get());
         },
         1, 5, false},
        {"pxDrawText",
         [](PxFont* font, int x, int y, const char* text, TestImage& image) {
             // Writes straight into the 480 x 272 image's buffer, treating it as a screen.
             pxDrawText(font, x, y, text, kWhite, image.pixels());
         },
         2, 0, true},
    };
}

TEST_F(TextTest, NewlineReturnsThePenAndMovesTheBaselineByTheFamilysRule) {
    runScheduled([] {
        TestFont font(kSize);
        ReferenceFace reference(kSize);
        for (const FontFamily& family : fontFamilies()) {
            TestImage whole(kScreenWidth, kScreenHeight), pieces(kScreenWidth, kScreenHeight);
            // After "ab", 'b' is the latest glyph, so its rows set the newline step, and the pen
            // returns to x 30 for "c".
            family.draw(font.get(), 30, 40, "ab\nc", whole);
            family.draw(font.get(), 30, 40, "ab", pieces);
            family.draw(font.get(), 30, 40 + family.glyphHeightFactor * reference.rows('b') + family.gapRows, "c", pieces);
            EXPECT_EQ(whole.buffer(), pieces.buffer()) << family.name;
        }
    });
}

TEST_F(TextTest, CarriageReturnIsSkippedOnImagesAndDrawnOnTheScreen) {
    runScheduled([] {
        TestFont font(kSize);
        ReferenceFace reference(kSize);
        for (const FontFamily& family : fontFamilies()) {
            TestImage whole(kScreenWidth, kScreenHeight), pieces(kScreenWidth, kScreenHeight), plain(kScreenWidth, kScreenHeight);
            family.draw(font.get(), 30, 40, "a\rb", whole);
            family.draw(font.get(), 30, 40, "ab", plain);
            // The pen is moved by the reference face's advances, so the pieces land where the
            // whole string would place them.
            int penX = 30;
            family.draw(font.get(), penX, 40, "a", pieces);
            penX += reference.advance('a');
            if (family.drawsCarriageReturn) {
                // Only the screen family draws '\r', as its own glyph at the pen, and then moves
                // by its advance.
                family.draw(font.get(), penX, 40, "\r", pieces);
                penX += reference.advance('\r');
            }
            family.draw(font.get(), penX, 40, "b", pieces);
            EXPECT_EQ(whole.buffer(), pieces.buffer()) << family.name;
            // DejaVu maps no glyph to 0x0D: a drawn one shows the missing-glyph box.
            EXPECT_EQ(whole.buffer() == plain.buffer(), !family.drawsCarriageReturn) << family.name;
        }
    });
}

TEST_F(TextTest, ByteE9DrawsEAcuteAndByteE4TheMissingGlyph) {
    runScheduled([] {
        TestFont font(kSize);
        ReferenceFace reference(kSize);
        struct Case {
            const char* text;
            bool byCode;
            // A code when byCode is set, otherwise a glyph index; index 0 is the face's
            // missing-glyph box.
            uint32_t codeOrIndex;
        } cases[] = {{"\xE9", true, 0xE9}, {"\xE4", false, 0}};
        for (const Case& c : cases) {
            TestImage image(64, 64);
            // Draws with the pen at (10, 30), 30 being the baseline.
            pxDrawTextToImage(font.get(), 10, 30, c.text, kWhite, image.get());
            // 0xE9 is rendered by its character code, while 0xE4 is rendered directly as glyph
            // index 0.
            const FT_GlyphSlotRec& slot = c.byCode ? reference.render(c.codeOrIndex) : reference.renderIndex(c.codeOrIndex);
            // The bitmap's top-left lies bitmap_left right of the pen and bitmap_top above the
            // baseline.
            EXPECT_EQ(image.buffer(), lonelyGlyphPixels(image, slot.bitmap, 10 + slot.bitmap_left, 30 - slot.bitmap_top))
                << "byte " << int(uint8_t(c.text[0]));
        }
        // The font has an "ä"; byte 0xE4 does not reach it.
        TestImage image(64, 64);
        pxDrawTextToImage(font.get(), 10, 30, "\xE4", kWhite, image.get());
        // The reference face renders code 0xE4 as its own glyph; the drawn pixels differ from it,
        // so byte 0xE4 does not select that code.
        const FT_GlyphSlotRec& umlaut = reference.render(0xE4);
        EXPECT_NE(image.buffer(), lonelyGlyphPixels(image, umlaut.bitmap, 10 + umlaut.bitmap_left, 30 - umlaut.bitmap_top));
    });
}

TEST_F(TextTest, DrawCharPlacesTheGlyphByItsBearingsAndReturnsOne) {
    runScheduled([] {
        TestFont font(kSize);
        ReferenceFace reference(kSize);
        TestImage screen(kScreenWidth, kScreenHeight);
        // The screen form returns 1 here.
        EXPECT_EQ(pxDrawChar(font.get(), 100, 50, 'g', kWhite, screen.pixels()), 1);
        const FT_GlyphSlotRec& g = reference.render('g');
        EXPECT_EQ(screen.buffer(), lonelyGlyphPixels(screen, g.bitmap, 100 + g.bitmap_left, 50 - g.bitmap_top));
    });
}

TEST_F(TextTest, DrawNumberDrawsItsDecimalText) {
    runScheduled([] {
        TestFont font(kSize);
        TestImage number(kScreenWidth, kScreenHeight), text(kScreenWidth, kScreenHeight);
        // Same origin and colour as the text "-42", so the two buffers must match pixel for pixel,
        // minus sign included.
        EXPECT_EQ(pxDrawNumber(font.get(), 20, 30, -42, kWhite, number.pixels()), 1);
        pxDrawText(font.get(), 20, 30, "-42", kWhite, text.pixels());
        EXPECT_EQ(number.buffer(), text.buffer());
    });
}

TEST_F(TextTest, TextWidthIsTheWidestLinesAdvances) {
    runScheduled([] {
        TestFont font(kSize);
        ReferenceFace reference(kSize);
        struct Case {
            const char* text;
            int expected;
        } cases[] = {
            {"", 0},
            {"ab\nabcdef", reference.advance("abcdef")},
            {"abcdef\nab", reference.advance("abcdef")},
            {"a\rb", reference.advance("ab")},
            {"\xE9t\xE9", reference.advance(0xE9) * 2 + reference.advance('t')},
        };
        for (const Case& c : cases) EXPECT_EQ(pxTextWidth(font.get(), c.text), c.expected) << c.text;
    });
}

TEST_F(TextTest, TextHeightTakesTheFirstGlyphAndAddsTheLatestAtEachNewline) {
    runScheduled([] {
        TestFont font(kSize);
        ReferenceFace reference(kSize);
        struct Case {
            const char* text;
            int expected;
        } cases[] = {
            {"", 0},
            {"Hello", reference.rows('H') + 5},
            {"xH", reference.rows('x') + 5},
            {"\nH", reference.rows('H') + 5},
            {"\rH", reference.rows('H') + 5},
            {"Ha\nb", reference.rows('H') + 5 + reference.rows('a') + 5},
        };
        // If 'x' and 'H' were the same height, the "xH" case could not show that the first glyph
        // is the one used.
        ASSERT_NE(reference.rows('x'), reference.rows('H'));
        for (const Case& c : cases) EXPECT_EQ(pxTextHeight(font.get(), c.text), c.expected) << c.text;
    });
}

// Glyph-set text.
class GlyphTextTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        m_font = std::make_unique<TestFont>(kSize);
        // The glyph set is built from the font, so the font is made first.
        m_set = std::make_unique<TestGlyphSet>(m_font->get(), kSize);
    }
    void TearDown() override {
        // The set goes before the font it was built from.
        m_set.reset();
        m_font.reset();
    }

    // The set as an array of image pointers, the form the glyph-text calls take.
    PxImage** set() { return m_set->get(); }
    // The width of a glyph's image, which is also how far the pen moves after that glyph.
    int width(char c) const { return m_set->entry(c)->width; }

    std::unique_ptr<TestFont> m_font;
    std::unique_ptr<TestGlyphSet> m_set;
};

TEST_F(GlyphTextTest, GlyphImageIsBlendedAtThePen) {
    runScheduled([&] {
        TestImage image(64, 32);
        // Returns 1 for the one byte drawn.
        EXPECT_EQ(pxDrawGlyphTextToImage(set(), 3, 4, "H", kWhite, image.get()), 1);
        const PxImage* h = m_set->entry('H');
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                int j = x - 3, k = y - 4;
                // The drawn area is the lesser of the image's width and the grid's 16 columns, and
                // 16 rows. On a zero image each drawn pixel equals the entry's pixel, taken with a
                // row stride of kSize.
                bool inGlyph = j >= 0 && j < h->width && j < kSize && k >= 0 && k < kSize;
                ASSERT_EQ(image.at(x, y), inGlyph ? h->pixels[k * kSize + j] : 0u) << x << ", " << y;
            }
    });
}

TEST_F(GlyphTextTest, PenFollowsWidthsSpacesNewlinesAndSkipsBytesWithoutEntry) {
    runScheduled([&] {
        struct Piece {
            const char* text;
            int dx, dy;
        };
        struct Case {
            const char* text;
            std::vector<Piece> pieces;
        } cases[] = {
            {"Hi", {{"H", 0, 0}, {"i", width('H'), 0}}},
            // A space advances by the "!" image's width, not by its own 11.
            {" H", {{"H", width('!'), 0}}},
            {"H\ni", {{"H", 0, 0}, {"i", 0, kSize}}},
            {"H\r\x01\xE9i\x7F", {{"H", 0, 0}, {"i", width('H'), 0}}},
        };
        for (const Case& c : cases) {
            TestImage whole(128, 64), pieces(128, 64);
            // When the text does not stop early, the result counts every byte read, skipped ones
            // included: 6 for the last case.
            EXPECT_EQ(pxDrawGlyphTextToImage(set(), 5, 6, c.text, kWhite, whole.get()), int(std::strlen(c.text)));
            for (const Piece& piece : c.pieces)
                pxDrawGlyphTextToImage(set(), 5 + piece.dx, 6 + piece.dy, piece.text, kWhite, pieces.get());
            EXPECT_EQ(whole.buffer(), pieces.buffer()) << c.text;
        }
    });
}

TEST_F(GlyphTextTest, GlyphWiderThanItsGridDrawsOnlyTheGrid) {
    runScheduled([&] {
        // "W" at 16 pixels is 16 wide: its image is 17 wide in a 16 x 16 buffer.
        ASSERT_GT(width('W'), kSize);
        TestImage image(64, 32);
        pxDrawGlyphTextToImage(set(), 0, 0, "W", kWhite, image.get());
        // Column 16 is the 17th column from x 0: it must stay clear even though the image is wider
        // than that.
        for (int y = 0; y < 32; ++y) EXPECT_EQ(image.at(kSize, y), 0u) << "row " << y;
    });
}

TEST_F(GlyphTextTest, StartOutsideTheSurfaceIsRefused) {
    runScheduled([&] {
        struct Case {
            int x, y;
        };
        // On the screen, y 273, x 481 and negative coordinates are refused with 0, and nothing is
        // written; x 480 and y 272 are still accepted.
        for (Case c : {Case{0, 273}, Case{0, -1}, Case{-1, 0}, Case{481, 0}}) {
            TestImage screen(kScreenWidth, kScreenHeight, kSentinel);
            EXPECT_EQ(pxDrawGlyphText(set(), c.x, c.y, "H", kWhite, screen.pixels()), 0) << c.x << ", " << c.y;
            EXPECT_EQ(screen.buffer(), std::vector<uint32_t>(screen.buffer().size(), kSentinel));
        }
        // For an image the limits are its own size, 44 x 20: x 45 and y 21 are refused.
        for (Case c : {Case{0, 21}, Case{0, -1}, Case{-1, 0}, Case{45, 0}}) {
            TestImage image(44, 20, kSentinel);
            EXPECT_EQ(pxDrawGlyphTextToImage(set(), c.x, c.y, "H", kWhite, image.get()), 0) << c.x << ", " << c.y;
            EXPECT_EQ(image.buffer(), std::vector<uint32_t>(image.buffer().size(), kSentinel));
        }
        // The edges themselves are accepted; what falls outside is clipped.
        TestImage image(44, 20, kSentinel);
        // A start exactly on the width and height is accepted and returns 1, but the glyph lies
        // wholly outside and nothing changes.
        EXPECT_EQ(pxDrawGlyphTextToImage(set(), 44, 20, "H", kWhite, image.get()), 1);
        EXPECT_EQ(image.buffer(), std::vector<uint32_t>(image.buffer().size(), kSentinel));
    });
}

TEST_F(GlyphTextTest, StartOnColumn480DrawsTheClippedFirstGlyphAndStops) {
    runScheduled([&] {
        TestImage screen(kScreenWidth, kScreenHeight, kSentinel);
        // Text starting on column 480 draws its first glyph, which falls wholly outside, then
        // stops after it; a stopped text returns 0.
        EXPECT_EQ(pxDrawGlyphText(set(), 480, 0, "HH", kWhite, screen.pixels()), 0);
        EXPECT_EQ(screen.buffer(), std::vector<uint32_t>(screen.buffer().size(), kSentinel));
    });
}

TEST_F(GlyphTextTest, TextStopsAfterTheGlyphThatTakesThePenTo481) {
    runScheduled([&] {
        // An image wider than the screen: the stop column is 481 all the same.
        int start = 481 - width('H');
        TestImage whole(600, 40), firstOnly(600, 40);
        // The text stops after the first 'H', so the whole string returns 0 and leaves the same
        // pixels as that 'H' alone.
        EXPECT_EQ(pxDrawGlyphTextToImage(set(), start, 0, "HHHH", kWhite, whole.get()), 0);
        pxDrawGlyphTextToImage(set(), start, 0, "H", kWhite, firstOnly.get());
        EXPECT_EQ(whole.buffer(), firstOnly.buffer());

        TestImage fits(600, 40);
        // Each newline returns the pen to start - 1, so every 'H' ends at column 480. The spaces
        // pass 481 without stopping, so all 6 bytes are counted.
        EXPECT_EQ(pxDrawGlyphTextToImage(set(), start - 1, 0, "H \n \nH", kWhite, fits.get()), 6)
            << "one column short of the stop, and spaces and newlines never stop";
    });
}

TEST_F(TextTest, GlyphSetWithoutEntriesDrawsNothing) {
    runScheduled([] {
        TestFont font(kSize);
        // Built with size -1, the set has no entries, so no byte draws or moves the pen.
        TestGlyphSet set(font.get(), -1);
        TestImage image(64, 32, kSentinel);
        EXPECT_EQ(pxDrawGlyphTextToImage(set.get(), 0, 0, "Hi", kWhite, image.get()), 0);
        EXPECT_EQ(image.buffer(), std::vector<uint32_t>(image.buffer().size(), kSentinel));
    });
}

}  // namespace
