#pragma once
// The per-pixel work of the software GE: texture sampling, the texture
// function, the alpha and depth tests, blending and the write, one row of a
// primitive at a time, with fast paths for the two kinds of sprite every frame
// is made of (an opaque copy and a source-alpha blend).
#include <cstddef>
#include <cstdint>

#include "platform/GeRowBlend.h"
#include "platform/SoftwareGe.h"

namespace zv {

// One horizontal run of pixels of a sprite, already clipped.
struct SpanSetup {
    uint32_t* target;      // first pixel of the run in the draw target
    uint16_t* depth;       // matching depth value, or null
    int count;             // pixels in the run
    int64_t uStart;        // texel u of the first pixel centre, 16.16 fixed point
    int64_t uStep;         // 16.16 per pixel
    int64_t v;             // texel v of the row's pixel centre, 16.16 fixed point
    uint32_t colour;       // primitive colour 0xAABBGGRR
    uint16_t z;            // depth of the primitive
};

// Extent of a texture's buffer, in texels, as the GE reads it. Row order:
// buffer width x height. Swizzled: whole blocks of 4 texels x 8 rows, so a
// texture narrower than 4 or lower than 8 texels still covers one block.
size_t textureExtentTexels(const GeState& state);

// How the rows of a sprite follow its first one: each row's run starts
// `targetStride` pixels (and `depthStride` depth values) after the one
// before, its texel v `vStep` further (16.16 fixed point).
struct SpanRows {
    int rows;
    size_t targetStride;
    size_t depthStride;
    int64_t vStep;
};

// Draws `rows.rows` spans with the state in force, the first being `first`,
// deciding once for all of them how they are drawn. Returns the pixels
// written.
size_t drawSpans(const GeState& state, const SpanSetup& first, const SpanRows& rows);

}  // namespace zv
