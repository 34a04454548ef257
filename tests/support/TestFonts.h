#pragma once
// Fonts for text tests: the test font (DejaVu Sans) loaded through Pixmora and
// freed on scope exit, glyph sets freed likewise, and a reference face opened
// over the same file in a FreeType instance of its own, which says what
// FreeType renders independently of the code under test.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "pixmora.h"

namespace zv::test {

// The test font as a heap font with a pixel size set.
class TestFont {
public:
    explicit TestFont(int pixelSize);
    ~TestFont();
    TestFont(const TestFont&) = delete;
    TestFont& operator=(const TestFont&) = delete;

    PxFont* get() const { return m_font; }

private:
    PxFont* m_font;
};

// A glyph set built from a font, released on scope exit.
class TestGlyphSet {
public:
    TestGlyphSet(PxFont* font, int size);
    ~TestGlyphSet();
    TestGlyphSet(const TestGlyphSet&) = delete;
    TestGlyphSet& operator=(const TestGlyphSet&) = delete;

    PxImage** get() { return m_set; }
    const PxImage* entry(char character) const { return m_set[character - 0x20]; }

private:
    PxGlyphSet m_set{};
};

class ReferenceFace {
public:
    explicit ReferenceFace(int pixelSize);
    ~ReferenceFace();
    ReferenceFace(const ReferenceFace&) = delete;
    ReferenceFace& operator=(const ReferenceFace&) = delete;

    // Renders the character (or the glyph of that index) and returns the slot,
    // valid until the next render.
    const FT_GlyphSlotRec& render(uint32_t code);
    const FT_GlyphSlotRec& renderIndex(FT_UInt glyphIndex);

    int advance(uint32_t code) { return int(render(code).advance.x >> 6); }
    int rows(uint32_t code) { return int(render(code).bitmap.rows); }
    // Sum of the advances of the characters of `text`.
    int advance(const char* text);

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Coverage of a rendered bitmap at (column, row), 0 outside it.
unsigned bitmapCoverage(const FT_Bitmap& bitmap, int column, int row);

}  // namespace zv::test
