#include "platform/GePixelPipeline.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The texels under a one-to-one span, nearest sampling: straight from the
// texture where the run neither wraps nor leaves the buffer, else gathered.
const uint32_t* fetchOneToOneRow(const GeState& state, const SpanSetup& span, size_t extent, uint32_t* scratch) {
    int width = 1 << state.textureWidthLog2;
    int64_t u = span.uStart >> 16;
    int64_t v = span.v >> 16;
    bool linear = state.magFilter == kGeFilterLinear && ((span.uStart & 0xFFFF) != 0x8000 || (span.v & 0xFFFF) != 0x8000);
    if (!linear && !state.textureSwizzled && state.wrapU == kGeWrapRepeat && state.textureAddress) {
        int row = wrapCoordinate(v, 1 << state.textureHeightLog2, state.wrapV);
        int column = wrapCoordinate(u, width, kGeWrapRepeat);
        size_t first = size_t(row) * state.textureBufferWidth + column;
        if (column + span.count <= width && first + span.count <= extent)
            return reinterpret_cast<const uint32_t*>(state.textureAddress) + first;
    }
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

void blendRowSourceAlpha(uint32_t* destination, const uint32_t* source, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i all255 = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    auto blendTwo = [&](__m128i s, __m128i d) {
        // Alpha of each pixel in all four of its 16-bit lanes.
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, alpha),
                                                _mm_mullo_epi16(d, _mm_sub_epi16(all255, alpha))),
                                  half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
        __m128i low = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i high = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        uint32_t s = source[i], d = destination[i], a = s >> 24;
        uint32_t out[4];
        for (int c = 0; c < 4; ++c) out[c] = blendChannel(channel(s, c), channel(d, c), a);
        destination[i] = packChannels(out);
    }
}

size_t drawSpan(const GeState& state, const SpanSetup& span) {
    if (span.count <= 0) return 0;
    size_t extent = state.texturing ? textureExtentTexels(state) : 0;
    bool fast = state.texturing && state.textureFormat == kGePixel8888 && isOneToOne(span) && span.count <= kMaxSpan;
    if (fast && isPlainCopy(state)) {
        uint32_t scratch[kMaxSpan];
        const uint32_t* texels = fetchOneToOneRow(state, span, extent, scratch);
        std::memcpy(span.target, texels, size_t(span.count) * 4);
        return size_t(span.count);
    }
    if (fast && isSourceAlphaBlend(state)) {
        uint32_t scratch[kMaxSpan];
        const uint32_t* texels = fetchOneToOneRow(state, span, extent, scratch);
        blendRowSourceAlpha(span.target, texels, size_t(span.count));
        return size_t(span.count);
    }
    return drawGeneralSpan(state, span, extent);
}

}  // namespace zv
