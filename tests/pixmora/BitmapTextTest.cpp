// The 8 x 8 font table and bitmap text, into the draw buffer and into an
// image: where printing stops, newlines, and that only the glyphs' set pixels
// change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pixmora.h"
#include "platform/BitmapFont8x8.h"
#include "support/ScheduledTest.h"

namespace {

using zv::test::initPixmora;
using zv::test::runScheduled;

constexpr uint32_t kInk = 0xFF000000;         // opaque black, as the login prints
constexpr uint32_t kBackground = 0x5A31C7E2;  // anything that is not the ink

const uint8_t* glyph(uint8_t code) { return &kBitmapFont8x8[code * 8]; }

TEST(BitmapFontTable, CapitalAIsTheDescribedGlyph) {
    const uint8_t expected[8] = {0x20, 0x50, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x00};
    EXPECT_EQ(std::memcmp(glyph('A'), expected, 8), 0);
}

TEST(BitmapFontTable, FullBlockHasEveryBitSet) {
    for (int row = 0; row < 8; ++row) EXPECT_EQ(glyph(219)[row], 0xFF) << row;
}

TEST(BitmapFontTable, PrintableAsciiIsDistinctFiveColumnsWideAndNotBlank) {
    std::set<std::string> seen;
    for (int code = 0x21; code <= 0x7E; ++code) {
        std::string rows(reinterpret_cast<const char*>(glyph(uint8_t(code))), 8);
        EXPECT_NE(rows, std::string(8, '\0')) << "glyph " << char(code) << " is blank";
        EXPECT_TRUE(seen.insert(rows).second) << "glyph " << char(code) << " repeats another";
        for (int row = 0; row < 8; ++row) EXPECT_EQ(glyph(uint8_t(code))[row] & 0x07, 0) << char(code) << " row " << row;
    }
    for (int row = 0; row < 8; ++row) EXPECT_EQ(glyph(' ')[row], 0) << "space";
}

// One glyph cell the expected picture holds.
struct Cell {
    int x;
    int y;
    uint8_t code;
};

// A surface to print into (width x height inside a buffer of rowPixels x
// bufferRows), with its expected content built the slow way.
struct Surface {
    uint32_t* pixels;
    int rowPixels;
    int bufferRows;
    int width;
    int height;

    size_t bufferPixels() const { return size_t(rowPixels) * bufferRows; }

    void fill(uint32_t colour) { std::fill(pixels, pixels + bufferPixels(), colour); }

    std::vector<uint32_t> expected(const std::vector<Cell>& cells) const {
        std::vector<uint32_t> picture(bufferPixels(), kBackground);
        for (const Cell& cell : cells)
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 8; ++column)
                    if (glyph(cell.code)[row] & (0x80 >> column))
                        picture[size_t(cell.y + row) * rowPixels + cell.x + column] = kInk;
        return picture;
    }

    std::vector<uint32_t> actual() const { return {pixels, pixels + bufferPixels()}; }
};

struct PrintCase {
    const char* name;
    int x;
    int y;
    std::string text;
    std::vector<Cell> cells;  // what must be printed; every other pixel stays
    int handled;              // bytes handled, newlines included
};

// The cases for a surface of width W and height H.
std::vector<PrintCase> printCases(int w, int h) {
    return {
        {"last column prints one character", w - 8, 0, "AB", {{w - 8, 0, 'A'}}, 1},
        {"one column short prints nothing", w - 7, 0, "A", {}, 0},
        {"last row prints, then the newline moves below and stops", 0, h - 8, "A\nB",
         {{0, h - 8, 'A'}}, 2},
        {"a newline is tested before it is taken", w - 8, 0, "A\nB", {{w - 8, 0, 'A'}}, 1},
        {"x = -1 prints nothing", -1, 0, "A", {}, 0},
        {"y = -1 prints nothing", 0, -1, "A", {}, 0},
        {"newline returns to the line start", 16, 8, "AB\nC", {{16, 8, 'A'}, {24, 8, 'B'}, {16, 16, 'C'}}, 4},
        {"A newline B", 3, 5, "A\nB", {{3, 5, 'A'}, {3, 13, 'B'}}, 3},
        {"upper-half bytes print their glyphs", 0, 0, "\xDB\xC4\x80\xFE",
         {{0, 0, 0xDB}, {8, 0, 0xC4}, {16, 0, 0x80}, {24, 0, 0xFE}}, 4},
        {"an empty text prints nothing", 0, 0, "", {}, 0},
    };
}

void expectCases(Surface surface, const std::function<int(const PrintCase&)>& print) {
    for (const PrintCase& c : printCases(surface.width, surface.height)) {
        SCOPED_TRACE(c.name);
        surface.fill(kBackground);
        EXPECT_EQ(print(c), c.handled);
        // Clear glyph bits keep the background: the whole buffer must match.
        EXPECT_TRUE(surface.actual() == surface.expected(c.cells));
    }
}

TEST(BitmapText, PrintsIntoTheDrawBuffer) {
    initPixmora();
    Surface screen{pxGetDrawBuffer(), pxGetStride(), 272, pxGetScreenWidth(), pxGetScreenHeight()};
    EXPECT_EQ(screen.width, 480);
    expectCases(screen, [](const PrintCase& c) {
        int handled = -1;
        runScheduled([&] { handled = pxPrintBitmapText(c.x, c.y, c.text.c_str(), kInk); });
        return handled;
    });
}

TEST(BitmapText, FollowsTheDrawBufferAcrossFlips) {
    initPixmora();
    runScheduled([] {
        pxFlip();
        pxPrintBitmapText(0, 0, "A", kInk);
    });
    EXPECT_EQ(pxGetDrawBuffer()[2], kInk) << "row 0 of A has its pixel in column 2";
}

TEST(BitmapText, PrintsIntoAnImageWithItsRowLength) {
    // Rows textureWidth apart; the text must stay inside width x height.
    std::vector<uint32_t> pixels(64 * 32);
    PxImage image{};
    image.width = 40;
    image.height = 24;
    image.textureWidth = 64;
    image.textureHeight = 32;
    image.pixels = pixels.data();
    image.alpha = 255;
    expectCases(Surface{pixels.data(), 64, 32, 40, 24}, [&image](const PrintCase& c) {
        return pxPrintBitmapTextToImage(c.x, c.y, c.text.c_str(), kInk, &image);
    });
}

}  // namespace
