/*
 * Copies an image's pixels into the GE's swizzled block order by hand; swizzleInPlace writes that
 * copy back over the buffer and marks the image.
 */
#include "support/SwizzledCopy.h"

#include <cstring>

namespace zv::test {

namespace {
constexpr int kBlockBytes = 16;
constexpr int kBlockRows = 8;
}  // namespace

std::vector<uint32_t> swizzledCopy(const PxImage* image) {
    const size_t rowBytes = size_t(image->textureWidth) * 4;
    // Integer division drops partial blocks: with textureWidth 6, rowBytes is 24, so one 16-byte
    // block per row and the last 8 bytes stay 0.
    const size_t blocksPerRow = rowBytes / kBlockBytes, blockRows = size_t(image->textureHeight) / kBlockRows;
    const auto* in = reinterpret_cast<const uint8_t*>(image->pixels);
    std::vector<uint32_t> out(size_t(image->textureWidth) * size_t(image->textureHeight), 0);
    auto* next = reinterpret_cast<uint8_t*>(out.data());
    for (size_t b = 0; b < blockRows; ++b)
        for (size_t c = 0; c < blocksPerRow; ++c)
            for (size_t r = 0; r < kBlockRows; ++r, next += kBlockBytes)
                std::memcpy(next, in + (kBlockRows * b + r) * rowBytes + kBlockBytes * c, kBlockBytes);
    return out;
}

void swizzleInPlace(PxImage* image) {
    std::vector<uint32_t> blocks = swizzledCopy(image);
    std::memcpy(image->pixels, blocks.data(), blocks.size() * 4);
    image->swizzled = 1;
}

}  // namespace zv::test
