#include "platform/GeRowBlend.h"

#include <cassert>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZV_GE_X86 1
// The AVX2 version is compiled for AVX2 on its own and only called when the
// CPU has it.
#define ZV_TARGET_AVX2 __attribute__((target("avx2")))
#endif

namespace zv {

namespace {

// Texels at or above kOpaqueTexel are opaque, texels below
// kFirstVisibleTexel clear.
constexpr uint32_t kOpaqueTexel = 0xFF000000;
constexpr uint32_t kFirstVisibleTexel = 0x01000000;

uint32_t blendPixel(uint32_t source, uint32_t destination) {
    uint32_t alpha = source >> 24, out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= uint32_t(blendChannel((source >> shift) & 0xFF, (destination >> shift) & 0xFF, alpha)) << shift;
    return out;
}

inline void blendRowScalar(uint32_t* destination, const uint32_t* source, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t texel = source[i];
        if (texel >= kOpaqueTexel)
            destination[i] = texel;
        else if (texel >= kFirstVisibleTexel)
            destination[i] = blendPixel(texel, destination[i]);
    }
}

void blendRowsScalar(const BlendRows& r) {
    uint32_t* destination = r.destination;
    const uint32_t* source = r.source;
    for (size_t row = 0; row < r.rows; ++row, destination += r.destinationStride, source += r.sourceStride)
        blendRowScalar(destination, source, r.count);
}

// Each vector version sorts its vectors by alpha first: one with a partly
// transparent texel is blended whole (the blend gives blendChannel's results
// for every alpha, 0 and 255 included); of the others, an opaque one is
// stored, a clear one skipped, and in one of both kinds the opaque texels
// are chosen over the pixels.

#if defined(ZV_GE_X86)

// The alpha byte of a texel. One added to it turns 255 into 0 and 0 into 1,
// and any other alpha into 2..255: a vector holds a partly transparent texel
// exactly when one of the sums has a bit of kPartialAlphaBits.
constexpr uint32_t kAlphaBits = 0xFF000000;
constexpr uint32_t kAlphaOne = 0x01000000;
constexpr uint32_t kPartialAlphaBits = 0xFE000000;

// SSE2 keeps each channel in a 16-bit lane: red and blue in the even lanes
// (the pixel masked), green and alpha in the odd ones (the pixel shifted
// right by 8), so each pixel's alpha is at hand for both halves. A lane's
// t = s x a + d x (255 - a) + 128 fits 16 bits, and blendChannel's
// (t + (t >> 8)) >> 8 equals the high half of t x 257, one multiply instead
// of three steps.
inline __m128i blendFourSse2(__m128i s, __m128i d) {
    const __m128i evenBytes = _mm_set1_epi16(0x00FF), all255 = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128), by257 = _mm_set1_epi16(257);
    __m128i sourceEven = _mm_and_si128(s, evenBytes), sourceOdd = _mm_srli_epi16(s, 8);
    __m128i destinationEven = _mm_and_si128(d, evenBytes), destinationOdd = _mm_srli_epi16(d, 8);
    // Each pixel's alpha (its lane 3) copied into all four of its lanes.
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sourceOdd, 0xF5), 0xF5);
    __m128i inverse = _mm_sub_epi16(all255, alpha);
    __m128i even = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(sourceEven, alpha), _mm_mullo_epi16(destinationEven, inverse)), half);
    __m128i odd = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(sourceOdd, alpha), _mm_mullo_epi16(destinationOdd, inverse)), half);
    return _mm_or_si128(_mm_mulhi_epu16(even, by257), _mm_slli_epi16(_mm_mulhi_epu16(odd, by257), 8));
}

inline void blendRowSse2(uint32_t* destination, const uint32_t* source, size_t count) {
    const __m128i alphaOne = _mm_set1_epi32(int(kAlphaOne)), zero = _mm_setzero_si128();
    constexpr int kNoLane = 0, kAllLanes = 0xF;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* to = reinterpret_cast<__m128i*>(destination + i);
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        // The alpha plus one, shifted down: 0 where opaque, 1 where clear.
        __m128i kind = _mm_srli_epi32(_mm_add_epi32(s, alphaOne), 24);
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(kind, _mm_set1_epi32(1))) != kNoLane) {
            _mm_storeu_si128(to, blendFourSse2(s, _mm_loadu_si128(to)));
            continue;
        }
        __m128i opaque = _mm_cmpeq_epi32(kind, zero);
        int opaqueLanes = _mm_movemask_ps(_mm_castsi128_ps(opaque));
        if (opaqueLanes == kAllLanes)
            _mm_storeu_si128(to, s);
        else if (opaqueLanes != kNoLane)
            _mm_storeu_si128(to,
                             _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, _mm_loadu_si128(to))));
    }
    if (i < count) blendRowScalar(destination + i, source + i, count - i);
}

void blendRowsSse2(const BlendRows& r) {
    uint32_t* destination = r.destination;
    const uint32_t* source = r.source;
    for (size_t row = 0; row < r.rows; ++row, destination += r.destinationStride, source += r.sourceStride)
        blendRowSse2(destination, source, r.count);
}

// AVX2 interleaves source and destination bytes and lets one multiply-add
// per channel pair do s x a + d x (255 - a). It takes unsigned weights
// (a, 255 - a) and signed values, so the channels go in less 128: the sum is
// s x a + d x (255 - a) - 128 x 255, which lies in -32640..32385 (never
// saturating), and adding 128 x 255 + 128 gives t as above, 16 bits wide.
// The high half of t x 257 is the result, packed back into bytes. Lanes hold
// four pixels; `low` takes pixels 0 and 1 of each, `high` 2 and 3.
//
// Byte shuffles that copy each pixel's alpha (byte 3, 7, 11 or 15 of a lane)
// into the eight bytes of its four pairs, as 32-bit words.
constexpr int kAlphaPairsLow[4] = {0x03030303, 0x03030303, 0x07070707, 0x07070707};
constexpr int kAlphaPairsHigh[4] = {0x0B0B0B0B, 0x0B0B0B0B, 0x0F0F0F0F, 0x0F0F0F0F};
constexpr int16_t kSecondOfPairInverted = int16_t(0xFF00);  // (a, a) becomes (a, 255 - a)
constexpr int16_t kSumToT = int16_t(128 * 255 + 128);
constexpr int16_t kBy257 = 257;

// The blend's constants, made once per call.
struct BlendConstantsAvx2 {
    __m256i signFlip, invertSecond, pairsLow, pairsHigh, sumToT, by257;
};

ZV_TARGET_AVX2 inline BlendConstantsAvx2 blendConstantsAvx2() {
    BlendConstantsAvx2 k{
        _mm256_set1_epi8(char(0x80)),
        _mm256_set1_epi16(kSecondOfPairInverted),
        _mm256_setr_epi32(kAlphaPairsLow[0], kAlphaPairsLow[1], kAlphaPairsLow[2], kAlphaPairsLow[3],
                          kAlphaPairsLow[0], kAlphaPairsLow[1], kAlphaPairsLow[2], kAlphaPairsLow[3]),
        _mm256_setr_epi32(kAlphaPairsHigh[0], kAlphaPairsHigh[1], kAlphaPairsHigh[2], kAlphaPairsHigh[3],
                          kAlphaPairsHigh[0], kAlphaPairsHigh[1], kAlphaPairsHigh[2], kAlphaPairsHigh[3]),
        _mm256_set1_epi16(kSumToT),
        _mm256_set1_epi16(kBy257),
    };
    // Opaque to the compiler, which would otherwise build them anew inside
    // the branch that blends, on every vector.
    asm("" : "+v"(k.signFlip), "+v"(k.invertSecond), "+v"(k.pairsLow), "+v"(k.pairsHigh), "+v"(k.sumToT),
        "+v"(k.by257));
    return k;
}

ZV_TARGET_AVX2 inline __m256i blendEightAvx2(__m256i s, __m256i d, const BlendConstantsAvx2& k) {
    __m256i sourceSigned = _mm256_xor_si256(s, k.signFlip), destinationSigned = _mm256_xor_si256(d, k.signFlip);
    __m256i weightsLow = _mm256_xor_si256(_mm256_shuffle_epi8(s, k.pairsLow), k.invertSecond);
    __m256i weightsHigh = _mm256_xor_si256(_mm256_shuffle_epi8(s, k.pairsHigh), k.invertSecond);
    __m256i low = _mm256_maddubs_epi16(weightsLow, _mm256_unpacklo_epi8(sourceSigned, destinationSigned));
    __m256i high = _mm256_maddubs_epi16(weightsHigh, _mm256_unpackhi_epi8(sourceSigned, destinationSigned));
    low = _mm256_mulhi_epu16(_mm256_add_epi16(low, k.sumToT), k.by257);
    high = _mm256_mulhi_epu16(_mm256_add_epi16(high, k.sumToT), k.by257);
    return _mm256_packus_epi16(low, high);
}

ZV_TARGET_AVX2 inline void blendRowAvx2(uint32_t* destination, const uint32_t* source, size_t count,
                                        const BlendConstantsAvx2& k) {
    constexpr size_t kLanes = 8;
    const __m256i alphaBits = _mm256_set1_epi32(int(kAlphaBits)), alphaOne = _mm256_set1_epi32(int(kAlphaOne));
    const __m256i partialAlphaBits = _mm256_set1_epi32(int(kPartialAlphaBits));
    size_t i = 0;
    // Two vectors a turn: a tenth fewer instructions, the loop's own.
#pragma GCC unroll 2
    for (; i + kLanes <= count; i += kLanes) {
        auto* to = reinterpret_cast<__m256i*>(destination + i);
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        if (!_mm256_testz_si256(_mm256_add_epi32(s, alphaOne), partialAlphaBits))
            _mm256_storeu_si256(to, blendEightAvx2(s, _mm256_loadu_si256(to), k));
        else if (_mm256_testc_si256(s, alphaBits))  // every alpha bit set
            _mm256_storeu_si256(to, s);
        else if (!_mm256_testz_si256(s, alphaBits))  // opaque and clear: by each texel's top bit
            _mm256_storeu_si256(to, _mm256_castps_si256(_mm256_blendv_ps(
                                        _mm256_castsi256_ps(_mm256_loadu_si256(to)), _mm256_castsi256_ps(s),
                                        _mm256_castsi256_ps(s))));
    }
    if (i < count) blendRowSse2(destination + i, source + i, count - i);
}

ZV_TARGET_AVX2 void blendRowsAvx2(const BlendRows& r) {
    const BlendConstantsAvx2 k = blendConstantsAvx2();
    uint32_t* destination = r.destination;
    const uint32_t* source = r.source;
    for (size_t row = 0; row < r.rows; ++row, destination += r.destinationStride, source += r.sourceStride)
        blendRowAvx2(destination, source, r.count, k);
}

#endif  // ZV_GE_X86

using BlendFunction = void (*)(const BlendRows&);

BlendFunction blendFunctionFor(SimdLevel level) {
    assert(simdLevelSupported(level));
    switch (level) {
#if defined(ZV_GE_X86)
    case SimdLevel::Avx2: return blendRowsAvx2;
    case SimdLevel::Sse2: return blendRowsSse2;
#endif
    default: return blendRowsScalar;
    }
}

// The version in use, and its level. The GE runs one list at a time, on the
// thread that holds the CPU, so plain variables serve.
struct BlendChoice {
    SimdLevel level;
    BlendFunction blend;
};

BlendChoice g_blend{widestSimdLevel(), blendFunctionFor(widestSimdLevel())};

}  // namespace

const char* simdLevelName(SimdLevel level) {
    switch (level) {
    case SimdLevel::Scalar: return "scalar";
    case SimdLevel::Sse2: return "sse2";
    case SimdLevel::Avx2: return "avx2";
    }
    return "?";
}

SimdLevel widestSimdLevel() {
#if defined(ZV_GE_X86)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
    return SimdLevel::Sse2;  // every x86-64 CPU has it
#else
    return SimdLevel::Scalar;
#endif
}

bool simdLevelSupported(SimdLevel level) { return level <= widestSimdLevel(); }

void blendSourceAlpha(const BlendRows& rows) { g_blend.blend(rows); }

void blendSourceAlpha(const BlendRows& rows, SimdLevel level) { blendFunctionFor(level)(rows); }

SimdLevel rowBlendLevel() { return g_blend.level; }

void useRowBlendLevel(SimdLevel level) { g_blend = {level, blendFunctionFor(level)}; }

}  // namespace zv
