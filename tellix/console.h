#pragma once
// The terminal's text console: 8 x 8 glyphs printed straight into a canvas of
// 32-bit pixels (0xAABBGGRR), in cells 7 pixels apart across and 8 down, so
// each glyph's eighth column overlaps the next cell's first. The console
// never scrolls: a new line after the last row goes back to the top row,
// which is cleared first.
//
// There is one console per module instance (the module's state); every
// function below works on it. Nothing is drawn before txStartConsole, and
// nothing is ever written outside the width x height pixels of the canvas,
// whatever the cursor or a tab does. No argument is otherwise checked: the
// caller hands a canvas whose rows lie `stride` pixels apart and whose
// pixels stay valid until the next start.
#include <cstdint>

// A fresh record is an unstarted console with white text on black.
struct TxConsole {
    uint32_t* pixels = nullptr;  // first pixel of the canvas
    int stride = 0;              // pixels from one row to the next
    int width = 0;               // canvas size in pixels
    int height = 0;
    int columns = 0;  // width / 8
    int rows = 0;     // height / 8
    int cursorX = 0;  // text column and row; may lie outside the grid (tabs, txSetCursor)
    int cursorY = 0;
    uint32_t foreground = 0xFFFFFFFF;  // text colour
    uint32_t background = 0x00000000;  // glyph background and cleared cells
    bool backgroundOn = true;          // glyph backgrounds and line clearing are painted
    bool started = false;              // the console draws only after a start
};

// Stores the canvas size and row stride; columns = width / 8, rows = height / 8.
void txSetConsoleSize(int width, int height, int stride);
// Cursor to (0, 0), the canvas's first pixel taken, the width x height pixels
// cleared to the background colour, the console marked started. Writes only
// the canvas, never the display.
void txStartConsole(uint32_t* pixels);
// Formats into a 2048-byte buffer (longer output is cut at 2047 bytes) and
// prints the result: tab as five spaces without wrap, newline, and every other
// byte as its glyph, wrapping after the last column. Returns the number of
// bytes printed (0 when the format fails).
int txPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Glyph `code` with its top-left pixel at canvas pixel (px, py): `colour`
// where the glyph's bit is set and, with the background on, the background
// colour where it is clear. Nothing for px < 0 or py < 0; cut at the
// canvas's right and bottom edges.
void txPutGlyph(int px, int py, uint32_t colour, uint8_t code);
// With the background on, glyph 219 (every bit set) in the background colour
// at every column of text row `row`: 7 x columns + 1 pixels by 8 rows.
void txClearLine(int row);
// Cursor column: `columns` when x > columns, -1 when x < 0, else x; the row
// likewise with `rows`.
void txSetCursor(int x, int y);
int txCursorX();
int txCursorY();

// The module's console, for its tests: assigning TxConsole{} gives the
// console a fresh, unstarted state with the default colours.
TxConsole& txConsole();
