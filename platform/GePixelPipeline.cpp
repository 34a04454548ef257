#include "platform/GePixelPipeline.h"

#include <algorithm>
#include <cstring>

namespace zv {

namespace {

constexpr int kMaxSpan = 2048;

uint32_t channel(uint32_t pixel, int index) { return (pixel >> (8 * index)) & 0xFF; }

uint32_t packChannels(const uint32_t c[4]) { return c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24; }

// Nearest integer to value / 255 for value >= 0 (no ties: 255 is odd).
uint32_t divideBy255(int64_t value) { return uint32_t((value + 127) / 255); }

bool passesTest(int function, uint32_t value, uint32_t reference) {
    switch (function) {
    case kGeTestNever: return false;
    case kGeTestAlways: return true;
    case kGeTestEqual: return value == reference;
    case kGeTestNotEqual: return value != reference;
    case kGeTestLess: return value < reference;
    case kGeTestLessOrEqual: return value <= reference;
    case kGeTestGreater: return value > reference;
    case kGeTestGreaterOrEqual: return value >= reference;
    }
    return false;
}

int wrapCoordinate(int64_t coordinate, int size, int wrap) {
    if (wrap == kGeWrapClamp) return int(std::clamp<int64_t>(coordinate, 0, size - 1));
    return int(coordinate & (size - 1));
}

size_t texelIndex(const GeState& state, int u, int v) {
    if (!state.textureSwizzled) return size_t(v) * state.textureBufferWidth + u;
    size_t blocksPerRow = (size_t(state.textureBufferWidth) + 3) / 4;
    size_t block = size_t(v >> 3) * blocksPerRow + size_t(u >> 2);
    return block * 32 + size_t(v & 7) * 4 + size_t(u & 3);
}

// Texel (u, v) after wrapping; 0 where the GE would leave the buffer.
uint32_t fetchTexel(const GeState& state, int64_t u, int64_t v, size_t extent) {
    int width = 1 << state.textureWidthLog2;
    int height = 1 << state.textureHeightLog2;
    size_t index = texelIndex(state, wrapCoordinate(u, width, state.wrapU), wrapCoordinate(v, height, state.wrapV));
    if (index >= extent || !state.textureAddress) return 0;
    uint32_t texel;
    std::memcpy(&texel, state.textureAddress + index * 4, 4);
    return texel;
}

uint32_t sampleLinear(const GeState& state, int64_t u16, int64_t v16, size_t extent) {
    int64_t u = u16 - 0x8000, v = v16 - 0x8000;
    int64_t u0 = u >> 16, v0 = v >> 16;
    uint32_t fu = uint32_t(u >> 8) & 0xFF, fv = uint32_t(v >> 8) & 0xFF;
    uint32_t t00 = fetchTexel(state, u0, v0, extent), t10 = fetchTexel(state, u0 + 1, v0, extent);
    uint32_t t01 = fetchTexel(state, u0, v0 + 1, extent), t11 = fetchTexel(state, u0 + 1, v0 + 1, extent);
    uint32_t result[4];
    for (int c = 0; c < 4; ++c) {
        uint32_t top = channel(t00, c) * (256 - fu) + channel(t10, c) * fu;
        uint32_t bottom = channel(t01, c) * (256 - fu) + channel(t11, c) * fu;
        result[c] = (top * (256 - fv) + bottom * fv + 0x8000) >> 16;
    }
    return packChannels(result);
}

uint32_t sampleTexture(const GeState& state, int64_t u16, int64_t v16, size_t extent) {
    // Sprites are never minified or magnified by the system; the magnification
    // filter decides for both.
    if (state.magFilter == kGeFilterLinear) return sampleLinear(state, u16, v16, extent);
    return fetchTexel(state, u16 >> 16, v16 >> 16, extent);
}

uint32_t multiply255(uint32_t a, uint32_t b) { return divideBy255(int64_t(a) * b); }

uint32_t applyTextureFunction(const GeState& state, uint32_t texel, uint32_t primitive) {
    uint32_t out[4];
    uint32_t primitiveAlpha = channel(primitive, 3), texelAlpha = channel(texel, 3);
    for (int c = 0; c < 3; ++c) {
        uint32_t t = channel(texel, c), p = channel(primitive, c), e = channel(state.textureEnvColour, c);
        switch (state.textureFunction) {
        case kGeTextureModulate: out[c] = multiply255(t, p); break;
        case kGeTextureDecal:
            out[c] = state.textureUsesAlpha ? divideBy255(int64_t(p) * (255 - texelAlpha) + int64_t(t) * texelAlpha) : t;
            break;
        case kGeTextureBlend: out[c] = divideBy255(int64_t(p) * (255 - t) + int64_t(e) * t); break;
        case kGeTextureAdd: out[c] = std::min<uint32_t>(255, t + p); break;
        default: out[c] = t; break;  // replace
        }
    }
    if (!state.textureUsesAlpha || state.textureFunction == kGeTextureDecal)
        out[3] = primitiveAlpha;
    else if (state.textureFunction == kGeTextureReplace)
        out[3] = texelAlpha;
    else
        out[3] = multiply255(texelAlpha, primitiveAlpha);
    return packChannels(out);
}

// A blend factor for channel c, 0..510 (doubled factors exceed 255).
int64_t blendFactor(int code, bool forDestination, uint32_t source, uint32_t destination, uint32_t fix, int c) {
    uint32_t sa = channel(source, 3), da = channel(destination, 3);
    uint32_t other = forDestination ? channel(source, c) : channel(destination, c);
    switch (code) {
    case kGeFactorOtherColour: return other;
    case kGeFactorOneMinusOtherColour: return 255 - other;
    case kGeFactorSourceAlpha: return sa;
    case kGeFactorOneMinusSourceAlpha: return 255 - sa;
    case kGeFactorDestinationAlpha: return da;
    case kGeFactorOneMinusDestinationAlpha: return 255 - da;
    case kGeFactorDoubleSourceAlpha: return 2 * sa;
    case kGeFactorOneMinusDoubleSourceAlpha: return std::max<int64_t>(0, 255 - 2 * int64_t(sa));
    case kGeFactorDoubleDestinationAlpha: return 2 * da;
    case kGeFactorOneMinusDoubleDestinationAlpha: return std::max<int64_t>(0, 255 - 2 * int64_t(da));
    case kGeFactorFixed: return c < 3 ? channel(fix, c) : 255;  // fixed colours have no alpha: full
    }
    return 0;
}

// The GE's blend, applied to all four channels alike (the alpha byte left in
// the frame buffer is never shown).
uint32_t blendPixel(const GeState& state, uint32_t source, uint32_t destination) {
    uint32_t out[4];
    for (int c = 0; c < 4; ++c) {
        int64_t s = channel(source, c), d = channel(destination, c);
        int64_t fs = blendFactor(state.blendSource, false, source, destination, state.blendFixSource, c);
        int64_t fd = blendFactor(state.blendDestination, true, source, destination, state.blendFixDestination, c);
        int64_t value;
        switch (state.blendOperation) {
        case kGeBlendSubtract: value = s * fs - d * fd; break;
        case kGeBlendReverseSubtract: value = d * fd - s * fs; break;
        case kGeBlendMin: value = std::min(s, d) * 255; break;
        case kGeBlendMax: value = std::max(s, d) * 255; break;
        case kGeBlendAbs: value = (s > d ? s - d : d - s) * 255; break;
        default: value = s * fs + d * fd; break;
        }
        out[c] = value <= 0 ? 0 : std::min<uint32_t>(255, divideBy255(value));
    }
    return packChannels(out);
}

bool isOneToOne(const SpanSetup& span) { return span.uStep == 0x10000; }

bool isPlainCopy(const GeState& s) {
    return s.texturing && s.textureFunction == kGeTextureReplace && s.textureUsesAlpha && !s.blending &&
           !s.alphaTest && !s.depthTest;
}

bool isSourceAlphaBlend(const GeState& s) {
    bool alphaTestHarmless = !s.alphaTest || (s.alphaFunction == kGeTestGreater && s.alphaReference == 0 &&
                                              s.alphaMask == 0xFF);
    return s.texturing && s.textureFunction == kGeTextureReplace && s.textureUsesAlpha && s.blending &&
           alphaTestHarmless && !s.depthTest && s.blendOperation == kGeBlendAdd &&
           s.blendSource == kGeFactorSourceAlpha && s.blendDestination == kGeFactorOneMinusSourceAlpha;
}

// Swizzled textures lie in blocks of 4 texels x 8 rows, 32 texels each,
// stored one after another, block row by block row.
constexpr size_t kSwizzleGroupTexels = 4;
constexpr size_t kSwizzleBlockTexels = 32;
constexpr int kSwizzleBlockRows = 8;
constexpr size_t kTexelsPerCacheLine = 16;

// Copies the texels of `rows` consecutive texture rows from row `v` on (all
// in one block row), from column `u` on, out of a swizzled texture with
// nearest sampling and u repeating: each row lies in groups of four texels,
// one group per block, and a band of rows reads its blocks whole. Row r goes
// to out + r x outStride. Returns false, copying nothing, when a row reaches
// past the buffer; the caller then gathers texel by texel.
bool copySwizzledBand(const GeState& state, int64_t u, int64_t v, int count, int rows, size_t extent, uint32_t* out,
                      size_t outStride) {
    const size_t width = size_t(1) << state.textureWidthLog2;
    const size_t row = size_t(wrapCoordinate(v, 1 << state.textureHeightLog2, state.wrapV));
    const size_t blocksPerRow = (size_t(state.textureBufferWidth) + kSwizzleGroupTexels - 1) / kSwizzleGroupTexels;
    const size_t bandStart =
        row / kSwizzleBlockRows * blocksPerRow * kSwizzleBlockTexels + row % kSwizzleBlockRows * kSwizzleGroupTexels;
    auto texelOffset = [](size_t column) {
        return column / kSwizzleGroupTexels * kSwizzleBlockTexels + column % kSwizzleGroupTexels;
    };
    if (bandStart + texelOffset(width - 1) + size_t(rows - 1) * kSwizzleGroupTexels >= extent) return false;
    const uint32_t* band = reinterpret_cast<const uint32_t*>(state.textureAddress) + bandStart;
    size_t column = size_t(wrapCoordinate(u, int(width), kGeWrapRepeat));
    for (size_t i = 0; i < size_t(count);) {
        // The rest of this column's group, up to the texture's right edge.
        size_t run = std::min({kSwizzleGroupTexels - column % kSwizzleGroupTexels, width - column, size_t(count) - i});
        const uint32_t* group = band + texelOffset(column);
        uint32_t* to = out + i;
        if (run == kSwizzleGroupTexels && rows == kSwizzleBlockRows)
            // A whole block, the common case: a fixed count the compiler unrolls.
            for (int r = 0; r < kSwizzleBlockRows; ++r)
                std::memcpy(to + size_t(r) * outStride, group + size_t(r) * kSwizzleGroupTexels,
                            kSwizzleGroupTexels * 4);
        else if (run == kSwizzleGroupTexels)
            for (int r = 0; r < rows; ++r, group += kSwizzleGroupTexels, to += outStride)
                std::memcpy(to, group, kSwizzleGroupTexels * 4);
        else
            for (int r = 0; r < rows; ++r, group += kSwizzleGroupTexels, to += outStride) std::copy_n(group, run, to);
        i += run;
        column = (column + run) & (width - 1);
    }
    return true;
}

// The texels under a one-to-one span, nearest sampling: straight from the
// texture where a row-order run neither wraps nor leaves the buffer, copied
// group by group from a swizzled one, else gathered texel by texel into
// `scratch` (which may be the span's own target).
const uint32_t* fetchOneToOneRow(const GeState& state, const SpanSetup& span, size_t extent, uint32_t* scratch) {
    int width = 1 << state.textureWidthLog2;
    int64_t u = span.uStart >> 16;
    int64_t v = span.v >> 16;
    bool linear = state.magFilter == kGeFilterLinear && ((span.uStart & 0xFFFF) != 0x8000 || (span.v & 0xFFFF) != 0x8000);
    bool nearestRepeating = !linear && state.wrapU == kGeWrapRepeat && state.textureAddress;
    if (nearestRepeating && !state.textureSwizzled) {
        int row = wrapCoordinate(v, 1 << state.textureHeightLog2, state.wrapV);
        int column = wrapCoordinate(u, width, kGeWrapRepeat);
        size_t first = size_t(row) * state.textureBufferWidth + column;
        if (column + span.count <= width && first + span.count <= extent)
            return reinterpret_cast<const uint32_t*>(state.textureAddress) + first;
    }
    if (nearestRepeating && state.textureSwizzled && copySwizzledBand(state, u, v, span.count, 1, extent, scratch, 0))
        return scratch;
    for (int i = 0; i < span.count; ++i)
        scratch[i] = sampleTexture(state, span.uStart + int64_t(i) * 0x10000, span.v, extent);
    return scratch;
}

size_t drawGeneralSpan(const GeState& state, const SpanSetup& span, size_t extent) {
    for (int i = 0; i < span.count; ++i) {
        uint32_t fragment = span.colour;
        if (state.texturing) {
            uint32_t texel = sampleTexture(state, span.uStart + int64_t(i) * span.uStep, span.v, extent);
            fragment = applyTextureFunction(state, texel, span.colour);
        }
        if (state.alphaTest &&
            !passesTest(state.alphaFunction, channel(fragment, 3) & state.alphaMask, state.alphaReference & state.alphaMask))
            continue;
        if (state.depthTest) {
            if (!span.depth || !passesTest(state.depthFunction, span.z, span.depth[i])) continue;
            span.depth[i] = span.z;
        }
        span.target[i] = state.blending ? blendPixel(state, fragment, span.target[i]) : fragment;
    }
    return size_t(span.count);
}

}  // namespace

size_t textureExtentTexels(const GeState& state) {
    size_t height = size_t(1) << state.textureHeightLog2;
    size_t width = size_t(std::max(state.textureBufferWidth, 0));
    if (!state.textureSwizzled) return width * height;
    return (width + 3) / 4 * ((height + 7) / 8) * 32;
}

namespace {

// How every row of one sprite is drawn, decided once per sprite.
enum class SpanKind { OneToOneCopy, OneToOneSourceAlphaBlend, General };

SpanKind spanKind(const GeState& state, const SpanSetup& span) {
    bool fast = state.texturing && state.textureFormat == kGePixel8888 && isOneToOne(span) && span.count <= kMaxSpan;
    if (fast && isPlainCopy(state)) return SpanKind::OneToOneCopy;
    if (fast && isSourceAlphaBlend(state)) return SpanKind::OneToOneSourceAlphaBlend;
    return SpanKind::General;
}

size_t textureExtentInForce(const GeState& state) { return state.texturing ? textureExtentTexels(state) : 0; }

void drawGeneralRows(const GeState& state, const SpanSetup& first, const SpanRows& rows, size_t extent) {
    SpanSetup span = first;
    for (int row = 0; row < rows.rows; ++row) {
        span.v = first.v + int64_t(row) * rows.vStep;
        drawGeneralSpan(state, span, extent);
        span.target += rows.targetStride;
        if (span.depth) span.depth += rows.depthStride;
    }
}

// The rows of a one-to-one sprite that can be read in place from a row-order
// texture: sampling is nearest (or linear exactly on texel centres), u
// repeats, and the span does not cross the texture's right edge. Found once
// per sprite; then each run of rows that follow each other in the texture is
// drawn in one go.
struct InPlaceRows {
    const uint32_t* firstColumn = nullptr;  // the span's first texel in texture row 0; null: none in place
    size_t rowTexels = 0;                   // texels from one texture row to the next
    size_t rowsInside = 0;                  // texture rows whose span lies inside the buffer
    int height = 1;
    int wrapV = kGeWrapRepeat;

    struct Run {
        const uint32_t* texels;  // the first row's texels, or null where they have to be gathered
        size_t rows;             // rows from there on that follow each other in the texture
    };

    // The run from the screen row at texel v (16.16), whose next rows are
    // `vStep` further each, up to `rowsLeft` rows.
    Run run(int64_t v, int64_t vStep, size_t rowsLeft) const {
        int64_t unwrapped = v >> 16;
        size_t textureRow = size_t(wrapCoordinate(unwrapped, height, wrapV));
        if (!firstColumn || textureRow >= rowsInside) return {nullptr, 1};
        bool following = vStep == 0x10000 && (wrapV == kGeWrapRepeat || (unwrapped >= 0 && unwrapped < height));
        size_t rows = following ? std::min({rowsLeft, size_t(height) - textureRow, rowsInside - textureRow}) : 1;
        return {firstColumn + textureRow * rowTexels, rows};
    }
};

InPlaceRows inPlaceRows(const GeState& state, const SpanSetup& first, const SpanRows& rows, size_t extent) {
    bool onCentres = (first.uStart & 0xFFFF) == 0x8000 && (first.v & 0xFFFF) == 0x8000 && (rows.vStep & 0xFFFF) == 0;
    bool nearest = state.magFilter == kGeFilterNearest || onCentres;
    if (!nearest || state.textureSwizzled || state.wrapU != kGeWrapRepeat || !state.textureAddress) return {};
    int width = 1 << state.textureWidthLog2;
    size_t column = size_t(wrapCoordinate(first.uStart >> 16, width, kGeWrapRepeat));
    size_t count = size_t(first.count);
    // A row-order buffer with rows of 0 texels has an extent of 0.
    if (column + count > size_t(width) || column + count > extent) return {};
    InPlaceRows inPlace;
    inPlace.firstColumn = reinterpret_cast<const uint32_t*>(state.textureAddress) + column;
    inPlace.rowTexels = size_t(state.textureBufferWidth);
    inPlace.rowsInside = (extent - column - count) / inPlace.rowTexels + 1;
    inPlace.height = 1 << state.textureHeightLog2;
    inPlace.wrapV = state.wrapV;
    return inPlace;
}

// The fast kinds: runs of rows read in place, else row by row with the
// texels gathered (for a copy, straight into the target).
void drawOneToOneRows(SpanKind kind, const GeState& state, const SpanSetup& first, const SpanRows& rows,
                      size_t extent) {
    const InPlaceRows inPlace = inPlaceRows(state, first, rows, extent);
    const bool blending = kind == SpanKind::OneToOneSourceAlphaBlend;
    const size_t count = size_t(first.count);
    uint32_t scratch[kMaxSpan];
    SpanSetup span = first;
    for (int row = 0; row < rows.rows;) {
        span.v = first.v + int64_t(row) * rows.vStep;
        InPlaceRows::Run run = inPlace.run(span.v, rows.vStep, size_t(rows.rows - row));
        if (!run.texels) run.texels = fetchOneToOneRow(state, span, extent, blending ? scratch : span.target);
        if (blending) {
            blendSourceAlpha({span.target, rows.targetStride, run.texels, inPlace.rowTexels, count, run.rows});
        } else if (run.texels != span.target) {
            // A texture may lie in video memory, even under the target.
            for (size_t r = 0; r < run.rows; ++r)
                std::memmove(span.target + r * rows.targetStride, run.texels + r * inPlace.rowTexels, count * 4);
        }
        row += int(run.rows);
        span.target += run.rows * rows.targetStride;
    }
}

void drawRowByRow(SpanKind kind, const GeState& state, const SpanSetup& first, const SpanRows& rows, size_t extent) {
    if (kind == SpanKind::General)
        drawGeneralRows(state, first, rows, extent);
    else
        drawOneToOneRows(kind, state, first, rows, extent);
}

// One-to-one rows of a swizzled texture, nearest and repeating both ways,
// one texture row per screen row: read a block row at a time, so that each
// block is read whole instead of 16 bytes of it per row.
bool readsSwizzledBands(const GeState& state, const SpanRows& rows) {
    return state.textureSwizzled && state.magFilter == kGeFilterNearest && state.wrapU == kGeWrapRepeat &&
           state.wrapV == kGeWrapRepeat && state.textureAddress && rows.vStep == 0x10000;
}

// The texels of a blended band, gathered before they are blended (copied
// bands go straight to the target). The GE runs one list at a time, so one
// buffer serves every sprite.
alignas(64) uint32_t g_bandTexels[kMaxSpan * kSwizzleBlockRows];

void drawSwizzledBands(SpanKind kind, const GeState& state, const SpanSetup& first, const SpanRows& rows,
                       size_t extent) {
    const bool copying = kind == SpanKind::OneToOneCopy;
    const int height = 1 << state.textureHeightLog2;
    // Gathered rows lie close together, whole cache lines apart.
    const size_t bandStride =
        (size_t(first.count) + kTexelsPerCacheLine - 1) / kTexelsPerCacheLine * kTexelsPerCacheLine;
    SpanSetup span = first;
    for (int row = 0; row < rows.rows;) {
        span.v = first.v + int64_t(row) * rows.vStep;
        // The rows up to the end of this block row, of the texture or of the sprite.
        int textureRow = wrapCoordinate(span.v >> 16, height, kGeWrapRepeat);
        int band = std::min({kSwizzleBlockRows - textureRow % kSwizzleBlockRows, height - textureRow, rows.rows - row});
        uint32_t* out = copying ? span.target : g_bandTexels;
        size_t outStride = copying ? rows.targetStride : bandStride;
        if (!copySwizzledBand(state, span.uStart >> 16, span.v >> 16, span.count, band, extent, out, outStride))
            drawRowByRow(kind, state, span, SpanRows{band, rows.targetStride, rows.depthStride, rows.vStep}, extent);
        else if (!copying)
            blendSourceAlpha(
                {span.target, rows.targetStride, g_bandTexels, bandStride, size_t(span.count), size_t(band)});
        row += band;
        span.target += size_t(band) * rows.targetStride;
        if (span.depth) span.depth += size_t(band) * rows.depthStride;
    }
}

}  // namespace

size_t drawSpans(const GeState& state, const SpanSetup& first, const SpanRows& rows) {
    if (first.count <= 0 || rows.rows <= 0) return 0;
    size_t extent = textureExtentInForce(state);
    SpanKind kind = spanKind(state, first);
    if (kind != SpanKind::General && readsSwizzledBands(state, rows))
        drawSwizzledBands(kind, state, first, rows, extent);
    else
        drawRowByRow(kind, state, first, rows, extent);
    return size_t(first.count) * size_t(rows.rows);
}

}  // namespace zv
