/*
 * Owns test fonts, glyph sets and a FreeType reference face, releasing each in its destructor; the
 * reference face renders through its own library instance so tests compare against FreeType
 * directly.
 */
#include "support/TestFonts.h"

#include <cassert>
#include <cstdlib>


namespace zv::test {

TestFont::TestFont(int pixelSize) : m_font(pxLoadFont(ZORVEL_TEST_FONT)) {
    assert(m_font && "the test font (fonts-dejavu-core) is missing");
    pxSetFontSize(m_font, pixelSize);
}

TestFont::~TestFont() { pxDeleteFont(m_font); }

TestGlyphSet::TestGlyphSet(PxFont* font, int size) { pxCreateGlyphSet(m_set, font, size); }

TestGlyphSet::~TestGlyphSet() {
    // Only non-null entries are deleted; the set starts zeroed.
    for (PxImage* image : m_set)
        if (image) pxDeleteImage(image);
}

ReferenceFace::ReferenceFace(int pixelSize) {
    [[maybe_unused]] FT_Error error = FT_Init_FreeType(&m_library);
    assert(!error);
    error = FT_New_Face(m_library, ZORVEL_TEST_FONT, 0, &m_face);
    assert(!error);
    FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(pixelSize));
}

ReferenceFace::~ReferenceFace() {
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
}

// Maps the character through the Unicode charmap selected in the constructor; an unmapped code
// gives glyph index 0.
const FT_GlyphSlotRec& ReferenceFace::render(uint32_t code) { return renderIndex(FT_Get_Char_Index(m_face, code)); }

const FT_GlyphSlotRec& ReferenceFace::renderIndex(FT_UInt glyphIndex) {
    [[maybe_unused]] FT_Error error = FT_Load_Glyph(m_face, glyphIndex, FT_LOAD_DEFAULT);
    assert(!error);
    // Turns the loaded glyph into an anti-aliased 8-bit coverage bitmap, which bitmapCoverage
    // reads.
    error = FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL);
    assert(!error);
    return *m_face->glyph;
}

int ReferenceFace::advance(const char* text) {
    int sum = 0;
    // Each byte counts as one code, so a multi-byte character adds one advance per byte.
    for (; *text; ++text) sum += advance(uint8_t(*text));
    return sum;
}

unsigned bitmapCoverage(const FT_Bitmap& bitmap, int column, int row) {
    if (column < 0 || row < 0 || column >= int(bitmap.width) || row >= int(bitmap.rows)) return 0;
    return bitmap.buffer[row * bitmap.pitch + column];
}

}  // namespace zv::test
