#pragma once
// The per-pixel work of the software GE: texture sampling, the texture
// function, the alpha and depth tests, blending and the write, one row of a
// primitive at a time, with fast paths for the two kinds of sprite every frame
// is made of (an opaque copy and a source-alpha blend).
#include <cstddef>
#include <cstdint>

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

// The blend of the fast path and of the general path alike: the nearest
// integer to (source x factor + destination x (255 - factor)) / 255.
inline uint8_t blendChannel(uint32_t source, uint32_t destination, uint32_t alpha) {
    uint32_t t = source * alpha + destination * (255 - alpha) + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

// Blends `count` pixels of `source` over `destination` by the source alpha,
// all four channels alike (blendChannel); texels with alpha 0 leave the
// pixel as it was. Uses the widest vector instructions the CPU has.
void blendRowSourceAlpha(uint32_t* destination, const uint32_t* source, size_t count);

// The vector instruction sets the row blend has a version for.
enum class SimdLevel { Scalar, Sse2, Avx2 };
// Whether this build and CPU can run the version for `level`.
bool simdLevelSupported(SimdLevel level);
// The row blend in the version for `level`, which must be supported (tests
// check every version against blendChannel).
void blendRowSourceAlpha(uint32_t* destination, const uint32_t* source, size_t count, SimdLevel level);

}  // namespace zv
