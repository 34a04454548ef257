#pragma once
// FreeType glue shared by the font loader, the glyph sets and the text
// functions.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "pixmora.h"

namespace pixmora {

// Looks `code` up in the face's current character map, loads the glyph with
// default flags and renders it anti-aliased (one coverage byte per pixel) into
// the face's glyph slot. Returns 0, or FreeType's error from loading or
// rendering. A code the font does not map renders its missing-glyph shape.
FT_Error renderGlyph(FT_Face face, FT_ULong code);

}  // namespace pixmora
