#pragma once
// The source-alpha blend of rows of texels over the draw target: the work of
// every blended sprite, so the hot path of every frame. It has a version for
// each vector unit; the widest one the CPU has is chosen at run time (the
// build uses no -m flags), and tests and benchmarks may choose another.
#include <cstddef>
#include <cstdint>

namespace zv {

// The blend of the fast path and of the general path alike: the nearest
// integer to (source x factor + destination x (255 - factor)) / 255. Factor
// 255 gives the source and factor 0 the destination, exactly.
inline uint8_t blendChannel(uint32_t source, uint32_t destination, uint32_t alpha) {
    uint32_t t = source * alpha + destination * (255 - alpha) + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

// The vector instruction sets the blend has a version for, narrowest first.
// There is no AVX-512 version: on the CPUs measured its 512-bit operations
// run as two 256-bit halves, so it blends no faster than AVX2, and its
// coarser vectors skip fewer opaque and clear texels (see the README).
enum class SimdLevel { Scalar, Sse2, Avx2 };
constexpr SimdLevel kSimdLevels[] = {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2};
const char* simdLevelName(SimdLevel level);

// Whether this build and CPU can run the version for `level`.
bool simdLevelSupported(SimdLevel level);
// The widest level this build and CPU support.
SimdLevel widestSimdLevel();

// Rows of texels and the pixels they are blended over: `rows` rows of
// `count`, each row of texels `sourceStride` texels after the one before and
// each row of pixels `destinationStride` pixels after the one before. Texels
// and pixels must not overlap.
struct BlendRows {
    uint32_t* destination;
    size_t destinationStride;
    const uint32_t* source;
    size_t sourceStride;
    size_t count;
    size_t rows;
};

// Blends each texel over its pixel by the texel's alpha, all four channels
// alike, with the results of blendChannel bit for bit. Work is skipped where
// the alpha makes it unnecessary: texels of alpha 255 are copied, texels of
// alpha 0 leave their pixel as it was, and only the rest is blended. Uses
// the version rowBlendLevel() names.
void blendSourceAlpha(const BlendRows& rows);
// The same in the version for `level`, which must be supported (tests check
// every version against blendChannel).
void blendSourceAlpha(const BlendRows& rows, SimdLevel level);

// The version the software GE blends with: widestSimdLevel() unless
// useRowBlendLevel chose another.
SimdLevel rowBlendLevel();
// Makes the software GE blend with the version for `level` (which must be
// supported) from now on; for tests and benchmarks that compare the
// versions. Like every GE call, only while no list runs.
void useRowBlendLevel(SimdLevel level);

}  // namespace zv
