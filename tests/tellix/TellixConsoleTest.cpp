// The terminal's console on a plain canvas: the prompt and the printing rules
// (7-pixel cells, wrap after the last column, wrap to the cleared top row,
// tabs without wrap), the cursor's limits, and that nothing is ever written
// outside the canvas. The canvas is a view inside a larger frame, as the
// shell hands it out, so a stray write shows in the frame around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/console/debugscreen.h"
#include "tellix/console.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kFrameColour = 0xFF3C8A2E;  // the frame around the canvas, untouched
constexpr int kCanvasLeft = 4;                 // where the canvas lies in its frame
constexpr int kCanvasTop = 30;
constexpr int kFrameMargin = 24;  // frame pixels right of and below the canvas: room for stray glyphs

// A frame of kFrameColour with a width x height canvas view inside, and the
// picture the test expects, built by painting whole 8 x 8 glyphs in the order
// the console prints them.
class CanvasInFrame {
public:
    CanvasInFrame(int width, int height)
        : m_width(width), m_height(height), m_stride(kCanvasLeft + width + kFrameMargin),
          m_rows(kCanvasTop + height + kFrameMargin), m_frame(size_t(m_stride) * m_rows, kFrameColour),
          m_expected(m_frame) {}

    uint32_t* canvas() { return m_frame.data() + kCanvasTop * m_stride + kCanvasLeft; }
    int stride() const { return m_stride; }

    // A fresh console on this canvas, started: the canvas is black from now on.
    void startConsole() {
        txConsole() = TxConsole{};
        txSetConsoleSize(m_width, m_height, m_stride);
        txStartConsole(canvas());
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) expected(x, y) = kBlack;
    }

    // The glyph in text cell (column, row), cut at the canvas's edges.
    void expectGlyph(int column, int row, uint8_t code, uint32_t colour = kWhite) {
        const uint8_t* glyph = &kBitmapFont8x8[code * 8];
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                int x = 7 * column + c, y = 8 * row + r;
                if (x < 0 || y < 0 || x >= m_width || y >= m_height) continue;
                expected(x, y) = glyph[r] & (0x80 >> c) ? colour : kBlack;
            }
    }

    void expectText(int column, int row, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) expectGlyph(column + int(i), row, uint8_t(text[i]));
    }

    // Compares the whole frame; names the first differing pixel relative to
    // the canvas (negative or past the size: in the frame around it).
    ::testing::AssertionResult matches() const {
        for (int y = 0; y < m_rows; ++y)
            for (int x = 0; x < m_stride; ++x) {
                size_t i = size_t(y) * m_stride + x;
                if (m_frame[i] != m_expected[i])
                    return ::testing::AssertionFailure()
                           << "pixel (" << x - kCanvasLeft << ", " << y - kCanvasTop << ") is " << std::hex
                           << m_frame[i] << ", expected " << m_expected[i];
            }
        return ::testing::AssertionSuccess();
    }

    uint32_t at(int x, int y) const { return m_frame[size_t(kCanvasTop + y) * m_stride + kCanvasLeft + x]; }

private:
    uint32_t& expected(int x, int y) { return m_expected[size_t(kCanvasTop + y) * m_stride + kCanvasLeft + x]; }

    int m_width, m_height, m_stride, m_rows;
    std::vector<uint32_t> m_frame;
    std::vector<uint32_t> m_expected;
};

TEST(TellixConsole, StartSetsTheGridAndClearsOnlyTheCanvas) {
    CanvasInFrame canvas(256, 128);
    std::fill_n(canvas.canvas(), 10, kWhite);  // something drawn before the start
    canvas.startConsole();
    EXPECT_EQ(txConsole().columns, 32);
    EXPECT_EQ(txConsole().rows, 16);
    EXPECT_EQ(txCursorX(), 0);
    EXPECT_EQ(txCursorY(), 0);
    EXPECT_TRUE(canvas.matches());
}

TEST(TellixConsole, NothingIsDrawnBeforeTheStart) {
    CanvasInFrame canvas(64, 32);
    std::vector<uint32_t> before(canvas.canvas(), canvas.canvas() + 64);
    txConsole() = TxConsole{};
    txSetConsoleSize(64, 32, canvas.stride());
    txPrintf("zorvel@bramo>\n");
    txClearLine(0);
    EXPECT_EQ(std::vector<uint32_t>(canvas.canvas(), canvas.canvas() + 64), before);
}

TEST(TellixConsole, PromptAtTheTopLeftInSevenPixelCells) {
    CanvasInFrame canvas(256, 128);
    canvas.startConsole();
    EXPECT_EQ(txPrintf("zorvel@%s>", "bramo"), 13);
    canvas.expectText(0, 0, "zorvel@bramo>");
    EXPECT_TRUE(canvas.matches());
    EXPECT_EQ(txCursorX(), 13);
    EXPECT_EQ(txCursorY(), 0);
    // Cell 13 starts 91 pixels in: the top row of A (0x20) sets its column 2.
    txPrintf("A");
    EXPECT_EQ(canvas.at(93, 0), kWhite);
    EXPECT_EQ(canvas.at(92, 0), kBlack);
    EXPECT_EQ(canvas.at(94, 0), kBlack);
}

// Where the cursor stands after a text, and what the rows show, for texts
// that reach or pass the end of a row.
struct WrapCase {
    const char* name;
    int width;
    int height;
    std::string text;
    std::vector<std::string> rows;  // expected text of each row, from the top
    int cursorX;
    int cursorY;
};

const WrapCase kWrapCases[] = {
    // 8 columns: the prompt goes on at the start of the next row.
    {"LongerThanARow", 64, 32, "zorvel@bramo>", {"zorvel@b", "ramo>"}, 5, 1},
    // 13 columns: the prompt fills the row exactly; the cursor waits at the next row's start.
    {"FillsARowExactly", 104, 32, "zorvel@bramo>", {"zorvel@bramo>"}, 0, 1},
    // A width that is no multiple of 8 still gives width / 8 columns.
    {"WidthNotAMultipleOfEight", 71, 32, "abcdefghij", {"abcdefgh", "ij"}, 2, 1},
    // A newline starts the next row at column 0.
    {"Newline", 64, 32, "ab\ncd", {"ab", "cd"}, 2, 1},
};

void PrintTo(const WrapCase& wrap, std::ostream* out) { *out << wrap.name; }

class TellixConsoleWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TellixConsoleWrap, TextGoesOnAtTheNextRowsStart) {
    const WrapCase& wrap = GetParam();
    CanvasInFrame canvas(wrap.width, wrap.height);
    canvas.startConsole();
    txPrintf("%s", wrap.text.c_str());
    for (size_t row = 0; row < wrap.rows.size(); ++row) canvas.expectText(0, int(row), wrap.rows[row]);
    EXPECT_TRUE(canvas.matches());
    EXPECT_EQ(txCursorX(), wrap.cursorX);
    EXPECT_EQ(txCursorY(), wrap.cursorY);
}

INSTANTIATE_TEST_SUITE_P(Cases, TellixConsoleWrap, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TellixConsole, TheLastRowWrapsToTheTopRowWhichIsClearedFirst) {
    CanvasInFrame canvas(32, 24);  // 4 columns, 3 rows
    canvas.startConsole();
    txPrintf("aaaabbbbcc");
    EXPECT_EQ(txCursorY(), 2);
    txPrintf("cc");  // the last row is full: back to the top row, cleared
    EXPECT_EQ(txCursorX(), 0);
    EXPECT_EQ(txCursorY(), 0);
    canvas.expectText(0, 1, "bbbb");
    canvas.expectText(0, 2, "cccc");
    EXPECT_TRUE(canvas.matches()) << "the top row is cleared, the others kept; nothing scrolled";
    txPrintf("d\ne");  // the next row is cleared too before it is written
    canvas.expectText(0, 0, "d");
    canvas.expectText(0, 1, "    ");
    canvas.expectGlyph(0, 1, 'e');
    EXPECT_TRUE(canvas.matches());
    EXPECT_EQ(txCursorX(), 1);
    EXPECT_EQ(txCursorY(), 1);
}

TEST(TellixConsole, ClearLineFillsSevenPixelsPerColumnAndOneMore) {
    CanvasInFrame canvas(100, 16);  // 12 columns: 85 pixels cleared, 15 kept
    canvas.startConsole();
    std::fill_n(canvas.canvas(), 100, kWhite);
    txClearLine(0);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(canvas.at(x, 0), x < 85 ? kBlack : kWhite) << x;
}

// txSetCursor keeps the cursor between -1 and the column (row) count.
struct CursorCase {
    int x, y;
    int expectedX, expectedY;
};

TEST(TellixConsole, SetCursorKeepsTheCursorBetweenMinusOneAndTheCount) {
    CanvasInFrame canvas(256, 128);  // 32 columns, 16 rows
    canvas.startConsole();
    const CursorCase cases[] = {
        {5, 3, 5, 3},      {32, 16, 32, 16}, {33, 17, 32, 16}, {1000, 1000, 32, 16},
        {-1, -1, -1, -1},  {-50, 2, -1, 2},  {0, 0, 0, 0},
    };
    for (const CursorCase& c : cases) {
        txSetCursor(c.x, c.y);
        EXPECT_EQ(txCursorX(), c.expectedX) << c.x;
        EXPECT_EQ(txCursorY(), c.expectedY) << c.y;
    }
}

TEST(TellixConsole, AtColumnMinusOneTheNextCharacterIsNotDrawnButAdvances) {
    CanvasInFrame canvas(256, 128);
    canvas.startConsole();
    txSetCursor(-1, 2);
    txPrintf("X");
    EXPECT_EQ(txCursorX(), 0);
    EXPECT_EQ(txCursorY(), 2);
    EXPECT_TRUE(canvas.matches()) << "nothing drawn";
    txPrintf("Y");
    canvas.expectGlyph(0, 2, 'Y');
    EXPECT_TRUE(canvas.matches());
}

// The cursor where tabs or txSetCursor put it past the grid: whatever is
// printed there, the frame around the canvas keeps its colour.
struct ClippingCase {
    const char* name;
    int width, height;
    int cursorX, cursorY;  // through txSetCursor
    const char* text;
    int expectedX, expectedY;
};

const ClippingCase kClippingCases[] = {
    // 8 columns: a tab in the last column runs five cells past it, out of the canvas.
    {"TabNearTheRightEdge", 64, 32, 7, 0, "\t", 12, 0},
    {"TabsAfterTabs", 64, 32, 5, 3, "\t\tx", 16, 3},
    // Width 255 gives 31 columns; cells past them still reach into the canvas.
    {"TabOnAnUnevenWidth", 255, 127, 29, 14, "\t\t", 39, 14},
    // Past the last column and row: the glyph lies (partly) outside.
    {"CursorAtTheColumnCount", 40, 16, 5, 0, "Q", 6, 0},
    {"CursorAtTheRowCount", 250, 125, 3, 15, "W", 4, 15},
    {"NewlineBelowTheLastRow", 64, 20, 0, 2, "\nZ", 1, 3},
};

void PrintTo(const ClippingCase& clip, std::ostream* out) { *out << clip.name; }

class TellixConsoleClipping : public ::testing::TestWithParam<ClippingCase> {};

TEST_P(TellixConsoleClipping, NothingIsWrittenOutsideTheCanvas) {
    const ClippingCase& clip = GetParam();
    CanvasInFrame canvas(clip.width, clip.height);
    canvas.startConsole();
    txSetCursor(clip.cursorX, clip.cursorY);
    txPrintf("%s", clip.text);
    EXPECT_EQ(txCursorX(), clip.expectedX);
    EXPECT_EQ(txCursorY(), clip.expectedY);
    // Reproduce what should be visible: every glyph the text drew, cut to the canvas.
    int x = std::min(std::max(clip.cursorX, -1), txConsole().columns), y = clip.cursorY;
    for (const char* p = clip.text; *p; ++p) {
        if (*p == '\t') {
            for (int i = 0; i < 5; ++i) canvas.expectGlyph(x++, y, ' ');
        } else if (*p == '\n') {
            x = 0;
            ++y;
        } else {
            canvas.expectGlyph(x++, y, uint8_t(*p));
        }
    }
    EXPECT_TRUE(canvas.matches());
}

INSTANTIATE_TEST_SUITE_P(Cases, TellixConsoleClipping, ::testing::ValuesIn(kClippingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TellixConsole, PrintfCutsItsOutputAt2047Bytes) {
    CanvasInFrame canvas(256, 128);  // 32 x 16 cells
    canvas.startConsole();
    std::string longText(3000, 'A');
    EXPECT_EQ(txPrintf("%s", longText.c_str()), 2047);
    // 2047 = 63 full rows and 31 more; the rows wrap around 16.
    EXPECT_EQ(txCursorX(), 31);
    EXPECT_EQ(txCursorY(), 63 % 16);
}

TEST(TellixConsole, ARestartTakesTheNewCanvasAndClearsIt) {
    CanvasInFrame first(256, 128);
    first.startConsole();
    txPrintf("zorvel@bramo>");
    CanvasInFrame second(472, 212);
    second.startConsole();
    EXPECT_EQ(txConsole().columns, 59);
    EXPECT_EQ(txConsole().rows, 26);
    txPrintf("zorvel@bramo>");
    second.expectText(0, 0, "zorvel@bramo>");
    EXPECT_TRUE(second.matches());
}

}  // namespace
