// Anti-aliased text in one colour. The FreeType family renders every
// character through the font's face at every call; the glyph-set family
// copies the pre-rendered images of a glyph set and knows printable ASCII only.
// Both blend coverage into 32-bit pixels with the same integer formula.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "pixmora/state.h"
#include "pixmora/text.h"

namespace pixmora {

namespace {


constexpr uint8_t kNewline = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kFirstPrintable = 0x21;
constexpr uint8_t kLastPrintable = 0x7E;

// The Latin-1 letters that reach FreeType as themselves.
constexpr uint8_t kWidenedLatin1[] = {0xE0, 0xE2, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEF, 0xF1, 0xF9, 0xB5};

// Rows added below a line's glyph height when an image text starts a line,
// and by the measuring.
constexpr int kLineGapRows = 5;

// Glyph sets: entry 1 ("!") gives the line height and the space's advance, and
// a text stops once its pen has reached this column, whatever the surface.
constexpr int kLineMetricsEntry = 1;
constexpr int kGlyphTextStopColumn = 481;

constexpr int kNumberTextBytes = 32;

// Where text goes: the drawable width x height pixels, rows rowPixels apart.
struct TextSurface {
    uint32_t* pixels;
    int width;
    int height;
    int rowPixels;
};

TextSurface screenSurface(uint32_t* pixels) { return {pixels, kScreenWidth, kScreenHeight, kScreenRowPixels}; }

TextSurface imageSurface(PxImage* image) { return {image->pixels, image->width, image->height, image->textureWidth}; }

// How a newline moves the baseline of the FreeType family, and whether a
// carriage return is skipped or drawn like any other byte.
struct LineRule {
    int glyphHeightFactor;
    int gapRows;
    bool skipsCarriageReturn;
};
constexpr LineRule kScreenLineRule = {2, 0, false};
constexpr LineRule kImageLineRule = {1, kLineGapRows, true};

void setTextColour(uint32_t colour) {
    for (int i = 0; i < 4; ++i) g_state.textColour[i] = uint8_t(colour >> (8 * i));
}

// Blends a columns x rows grid of coverage, coverageAt(column, row), with its
// top-left cell at (x, y), clipped to the surface.
template <typename CoverageAt>
void blendGrid(int columns, int rows, int x, int y, const TextSurface& surface, const uint8_t colour[4],
               CoverageAt coverageAt) {
    int firstColumn = std::max(0, -x), endColumn = std::min(columns, surface.width - x);
    int firstRow = std::max(0, -y), endRow = std::min(rows, surface.height - y);
    for (int r = firstRow; r < endRow; ++r) {
        uint32_t* row = surface.pixels + (y + r) * surface.rowPixels;
        for (int c = firstColumn; c < endColumn; ++c)
            if (unsigned coverage = coverageAt(c, r)) blendPixel(row + (x + c), coverage, colour);
    }
}

void blendGlyphSlot(const FT_GlyphSlotRec& slot, int penX, int baseline, const TextSurface& surface) {
    blendCoverage(slot.bitmap, penX + slot.bitmap_left, baseline - slot.bitmap_top, g_state.textColour,
                  surface.pixels, surface.width, surface.height, surface.rowPixels);
}

// Renders a text byte into the face's glyph slot; false when FreeType fails.
bool renderTextByte(FT_Face face, uint8_t byte) {
    // Codes are 32-bit, as on the console: a negative one stays 0xFFFFFFxx.
    return renderGlyph(face, FT_ULong(uint32_t(widenLatin1(byte)))) == 0;
}

int latestGlyphRows(FT_Face face) { return int(face->glyph->bitmap.rows); }

int drawFontText(PxFont* font, int x, int y, const char* text, uint32_t colour, const TextSurface& surface,
                 const LineRule& rule) {
    setTextColour(colour);
    FT_Face face = font->face;
    int penX = x, baseline = y;
    for (const char* byte = text; *byte; ++byte) {
        uint8_t value = uint8_t(*byte);
        if (value == kNewline) {
            penX = x;
            baseline += rule.glyphHeightFactor * latestGlyphRows(face) + rule.gapRows;
            continue;
        }
        if (value == kCarriageReturn && rule.skipsCarriageReturn) continue;
        if (!renderTextByte(face, value)) continue;
        blendGlyphSlot(*face->glyph, penX, baseline, surface);
        penX += int(face->glyph->advance.x >> 6);
        baseline += int(face->glyph->advance.y >> 6);
    }
    return 0;
}

// One glyph image at (x, y). Glyph pixels lie in rows `height` words apart,
// and columns from `height` on were never written when the set was built (a
// glyph may be wider than its grid), so only the grid's columns are read:
// nothing is ever read outside the glyph's buffer.
void blendGlyphImage(const PxImage* glyph, int x, int y, const TextSurface& surface) {
    int spacing = glyph->height;
    const uint32_t* pixels = glyph->pixels;
    // Every byte of a glyph pixel holds its coverage.
    blendGrid(std::min<int>(glyph->width, spacing), spacing, x, y, surface, g_state.textColour,
              [&](int c, int r) { return unsigned(pixels[r * spacing + c] & 0xFF); });
}

bool isGlyphSetByte(uint8_t value) { return value >= kFirstPrintable && value <= kLastPrintable; }

// Bytes other than newline, space and 0x21 to 0x7E have no entry in a set:
// they are skipped, with no advance (a carriage return of a CR LF pair
// included). They still count in the returned length.
int drawGlyphText(PxImage** set, int x, int y, const char* text, uint32_t colour, const TextSurface& surface) {
    const PxImage* metrics = set[kLineMetricsEntry];
    if (!metrics || x < 0 || y < 0 || x > surface.width || y > surface.height) return 0;
    setTextColour(colour);
    int penX = x;
    const char* byte = text;
    for (; *byte; ++byte) {
        uint8_t value = uint8_t(*byte);
        if (value == kNewline) {
            penX = x;
            y += metrics->height;
        } else if (value == kSpace) {
            penX += metrics->width;
        } else if (isGlyphSetByte(value)) {
            const PxImage* glyph = set[value - kSpace];
            blendGlyphImage(glyph, penX, y, surface);
            penX += glyph->width;
            if (penX >= kGlyphTextStopColumn) return 0;
        }
    }
    return int(byte - text);
}

}  // namespace

void blendPixel(uint32_t* pixel, unsigned coverage, const uint8_t colour[4]) {
    // Full coverage gives the colour exactly; most of a glyph's inside is full.
    if (coverage == 255) {
        std::memcpy(pixel, colour, 4);
        return;
    }
    uint8_t* bytes = reinterpret_cast<uint8_t*>(pixel);
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t((255 - coverage) * bytes[i] / 255 + coverage * colour[i] / 255);
}

void blendCoverage(const FT_Bitmap& bitmap, int x, int y, const uint8_t colour[4], uint32_t* pixels, int clipWidth,
                   int clipHeight, int rowPixels) {
    const uint8_t* buffer = bitmap.buffer;
    int pitch = bitmap.pitch;
    blendGrid(int(bitmap.width), int(bitmap.rows), x, y, {pixels, clipWidth, clipHeight, rowPixels}, colour,
              [&](int c, int r) { return unsigned(buffer[r * pitch + c]); });
}

int32_t widenLatin1(uint8_t byte) {
    bool isWidenedLetter = std::find(std::begin(kWidenedLatin1), std::end(kWidenedLatin1), byte) != std::end(kWidenedLatin1);
    return byte < 0x80 || isWidenedLetter ? int32_t(byte) : int32_t(int8_t(byte));
}

}  // namespace pixmora

using namespace pixmora;

int pxDrawText(PxFont* font, int x, int y, const char* text, uint32_t colour, uint32_t* surface) {
    drawFontText(font, x, y, text, colour, screenSurface(surface), kScreenLineRule);
    return 1;
}

int pxDrawChar(PxFont* font, int x, int y, int code, uint32_t colour, uint32_t* surface) {
    setTextColour(colour);
    FT_Select_Charmap(font->face, FT_ENCODING_UNICODE);
    // The code goes to FreeType unchanged, as 32 bits.
    if (FT_Error error = renderGlyph(font->face, FT_ULong(uint32_t(code)))) return error;
    blendGlyphSlot(*font->face->glyph, x, y, screenSurface(surface));
    return 1;
}

int pxDrawNumber(PxFont* font, int x, int y, int number, uint32_t colour, uint32_t* surface) {
    char text[kNumberTextBytes] = {};
    std::snprintf(text, sizeof text, "%d", number);
    return pxDrawText(font, x, y, text, colour, surface);
}

int pxDrawTextToImage(PxFont* font, int x, int y, const char* text, uint32_t colour, PxImage* image) {
    return drawFontText(font, x, y, text, colour, imageSurface(image), kImageLineRule);
}

int pxTextWidth(PxFont* font, const char* text) {
    int widest = 0, line = 0;
    for (const char* byte = text; *byte; ++byte) {
        uint8_t value = uint8_t(*byte);
        if (value == kNewline) {
            widest = std::max(widest, line);
            line = 0;
        } else if (value != kCarriageReturn && renderTextByte(font->face, value)) {
            line += int(font->face->glyph->advance.x >> 6);
        }
    }
    return std::max(widest, line);
}

// The first rendered glyph sets the height of the first line; each newline
// adds the height of the glyph rendered last. Newlines before the first glyph
// are overwritten with it.
int pxTextHeight(PxFont* font, const char* text) {
    int height = 0;
    bool sawGlyph = false;
    for (const char* byte = text; *byte; ++byte) {
        uint8_t value = uint8_t(*byte);
        if (value == kNewline) {
            height += latestGlyphRows(font->face) + kLineGapRows;
        } else if (value != kCarriageReturn && renderTextByte(font->face, value) && !sawGlyph) {
            height = latestGlyphRows(font->face) + kLineGapRows;
            sawGlyph = true;
        }
    }
    return height;
}

int pxCountLines(const char* text) { return 1 + int(std::count(text, text + std::strlen(text), char(kNewline))); }

int pxDrawGlyphText(PxImage** set, int x, int y, const char* text, uint32_t colour, uint32_t* surface) {
    return drawGlyphText(set, x, y, text, colour, screenSurface(surface));
}

int pxDrawGlyphTextToImage(PxImage** set, int x, int y, const char* text, uint32_t colour, PxImage* image) {
    return drawGlyphText(set, x, y, text, colour, imageSurface(image));
}
