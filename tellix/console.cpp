// The terminal's text console: glyphs of the 8 x 8 font stored straight into
// the canvas pixels, one glyph at a time, clipped to the canvas.
#include "console.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "platform/console/debugscreen.h"

namespace {

// The text grid: cells 7 pixels apart across (a glyph's eighth column
// overlaps the next cell) and 8 down; the grid counts 8-pixel columns.
constexpr int kGlyphSize = 8;
constexpr int kCellAdvance = 7;
constexpr int kCellHeight = 8;
constexpr int kGridDivisor = 8;

// Printing.
constexpr int kPrintBufferBytes = 2048;
constexpr char kTab = '\t';
constexpr char kNewline = '\n';
constexpr int kSpacesPerTab = 5;
constexpr uint8_t kSpaceGlyph = ' ';
constexpr uint8_t kFullBlockGlyph = 219;  // every bit set: fills a cell

TxConsole g_console;

void newLine(TxConsole& console) {
    console.cursorX = 0;
    console.cursorY = console.cursorY + 1 == console.rows ? 0 : console.cursorY + 1;
    txClearLine(console.cursorY);
}

void putGlyphAtCursor(const TxConsole& console, uint8_t code) {
    txPutGlyph(kCellAdvance * console.cursorX, kCellHeight * console.cursorY, console.foreground, code);
}

// A tab never wraps: its spaces may run past the last column, where the
// clipping of txPutGlyph keeps them off the canvas.
void printByte(TxConsole& console, char byte) {
    if (byte == kTab) {
        for (int space = 0; space < kSpacesPerTab; ++space) {
            putGlyphAtCursor(console, kSpaceGlyph);
            ++console.cursorX;
        }
    } else if (byte == kNewline) {
        newLine(console);
    } else {
        putGlyphAtCursor(console, uint8_t(byte));
        if (++console.cursorX == console.columns) newLine(console);
    }
}

int limitedPosition(int position, int count) {
    if (position > count) return count;
    return position < 0 ? -1 : position;
}

}  // namespace

TxConsole& txConsole() { return g_console; }

void txSetConsoleSize(int width, int height, int stride) {
    g_console.width = width;
    g_console.height = height;
    g_console.stride = stride;
    g_console.columns = width / kGridDivisor;
    g_console.rows = height / kGridDivisor;
}

void txStartConsole(uint32_t* pixels) {
    g_console.cursorX = 0;
    g_console.cursorY = 0;
    g_console.pixels = pixels;
    for (int y = 0; y < g_console.height; ++y)
        std::fill_n(pixels + ptrdiff_t(y) * g_console.stride, g_console.width, g_console.background);
    g_console.started = true;
}

int txPrintf(const char* format, ...) {
    char text[kPrintBufferBytes];
    va_list arguments;
    va_start(arguments, format);
    int formatted = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (formatted < 0) return 0;
    int length = std::min(formatted, kPrintBufferBytes - 1);
    for (int i = 0; i < length; ++i) printByte(g_console, text[i]);
    return length;
}

// The glyph is cut to the canvas: columns from px up to the width, rows from
// py up to the height. Written as width - px so that no position overflows.
void txPutGlyph(int px, int py, uint32_t colour, uint8_t code) {
    const TxConsole& console = g_console;
    if (!console.started || px < 0 || py < 0 || px >= console.width || py >= console.height) return;
    const uint8_t* glyph = &kBitmapFont8x8[code * kGlyphSize];
    int visibleColumns = std::min(kGlyphSize, console.width - px);
    int visibleRows = std::min(kGlyphSize, console.height - py);
    for (int row = 0; row < visibleRows; ++row) {
        uint32_t* destination = console.pixels + ptrdiff_t(py + row) * console.stride + px;
        for (int column = 0; column < visibleColumns; ++column) {
            bool set = glyph[row] & (0x80 >> column);
            if (set) destination[column] = colour;
            else if (console.backgroundOn) destination[column] = console.background;
        }
    }
}

void txClearLine(int row) {
    if (!g_console.backgroundOn) return;
    for (int column = 0; column < g_console.columns; ++column)
        txPutGlyph(kCellAdvance * column, kCellHeight * row, g_console.background, kFullBlockGlyph);
}

void txSetCursor(int x, int y) {
    g_console.cursorX = limitedPosition(x, g_console.columns);
    g_console.cursorY = limitedPosition(y, g_console.rows);
}

int txCursorX() { return g_console.cursorX; }

int txCursorY() { return g_console.cursorY; }
