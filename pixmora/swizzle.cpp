// Reordering an image's pixels into the GE's swizzled block layout, on the
// heap or into the shared block "img_data".
//
// The GE reads a swizzled texture as whole blocks of 4 pixels x 8 rows: a
// buffer of textureWidth x textureHeight pixels occupies ceil(textureWidth / 4)
// x ceil(textureHeight / 8) blocks of 128 bytes. Buffers of at least 4 x 8
// pixels (every power-of-two size from there) are whole blocks and keep their
// size. A narrower or lower buffer (1 or 2 pixels wide, 1, 2 or 4 rows high;
// an empty list surface of 256 x 1, say) holds no whole block, so its swizzled
// buffer is padded to whole blocks, with zeros where the picture has no
// pixels: the GE then blits the same picture from it and reads nothing
// outside it. Such a buffer is larger than textureWidth x textureHeight x 4.
#include <cstring>

#include "pixmora/imagefiles.h"
#include "pixmora/imagememory.h"

namespace pixmora {

namespace {

// The block every swizzled shared image's pixels lie in.
constexpr char kSwizzledBlockName[] = "img_data";
constexpr size_t kBlockRowBytes = size_t(kSwizzleBlockPixels) * 4;  // 16
constexpr size_t kBlockRows = size_t(kSwizzleBlockRows);                // 8

// One 16-byte row of a block: what the picture has there, zeros elsewhere.
void copyBlockRow(uint8_t* out, const uint8_t* in, size_t bytesAvailable) {
    if (bytesAvailable >= kBlockRowBytes) {
        std::memcpy(out, in, kBlockRowBytes);
        return;
    }
    std::memcpy(out, in, bytesAvailable);
    std::memset(out + bytesAvailable, 0, kBlockRowBytes - bytesAvailable);
}

size_t swizzledBytesOf(const PxImage* image) { return swizzledBufferBytes(image->textureWidth, image->textureHeight); }

void swizzleInto(uint32_t* out, const PxImage* image) {
    swizzleBlocks(reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(image->pixels),
                  size_t(image->textureWidth) * 4, size_t(image->textureHeight));
}

}  // namespace

void swizzleBlocks(uint8_t* out, const uint8_t* in, size_t rowBytes, size_t rows) {
    size_t blocksPerRow = (rowBytes + kBlockRowBytes - 1) / kBlockRowBytes;
    size_t blockRows = (rows + kBlockRows - 1) / kBlockRows;
    for (size_t blockRow = 0; blockRow < blockRows; ++blockRow) {
        for (size_t column = 0; column < blocksPerRow; ++column) {
            size_t columnOffset = column * kBlockRowBytes;
            for (size_t r = 0; r < kBlockRows; ++r, out += kBlockRowBytes) {
                size_t row = blockRow * kBlockRows + r;
                if (row < rows) copyBlockRow(out, in + row * rowBytes + columnOffset, rowBytes - columnOffset);
                else std::memset(out, 0, kBlockRowBytes);
            }
        }
    }
}

}  // namespace pixmora

// Swizzling is one-way: an image already swizzled is left alone. When the new
// buffer cannot be had (or the record's sizes are not an image's) the image
// stays as it was.
void pxSwizzleImage(PxImage* image) {
    size_t bytes = pixmora::swizzledBytesOf(image);
    if (image->swizzled || bytes == 0) return;
    uint32_t* swizzled = pixmora::allocateHeapPixels(bytes);
    if (!swizzled) return;
    pixmora::swizzleInto(swizzled, image);
    pixmora::freeHeapPixels(image->pixels);
    image->swizzled = 1;
    image->pixels = swizzled;
}

void pxSwizzleSharedImage(PxImage* image) {
    size_t bytes = pixmora::swizzledBytesOf(image);
    if (image->swizzled || bytes == 0) return;
    pixmora::SharedBlock block = pixmora::allocateSharedBlock(pixmora::kSwizzledBlockName, bytes);
    if (!block) return;
    pixmora::swizzleInto(static_cast<uint32_t*>(block.address), image);
    pixmora::freeSharedBlock(image->pixelBlock);
    image->swizzled = 1;
    image->pixels = static_cast<uint32_t*>(block.address);
    image->pixelBlock = block.id;
}
