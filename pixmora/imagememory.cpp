/*
 * Sizes and holds image memory. initImageRecord checks a logical size, rounds it to power-of-two
 * texture sizes with roundUpPow2 and checks the byte count with pixelBufferBytes, all before
 * anything is allocated. Pixel buffers then come from the aligned heap or from named
 * user-partition blocks, and each kind has its own release function. writablePixelArea asks the
 * kernel which partition block holds a record's pixels and cuts the buffer to that block.
 */
#include "pixmora/imagememory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/console/memory.h"

namespace pixmora {

namespace {
constexpr size_t kPixelAlignment = 16;
}

int32_t roundUpPow2(int32_t n) {
    // Count the bits of n, take 1 shifted by that count, halve it when it is
    // 2n (n was a power of two).
    int bits = 0;
    for (uint32_t rest = uint32_t(n); rest; rest >>= 1) ++bits;
    // For 5, bits is 3, so power is 8; for 8, bits is 4 and power 16, which equals 2 * 8, so 8 is
    // returned.
    int64_t power = int64_t(1) << bits;
    return int32_t(power == 2 * int64_t(n) ? power / 2 : power);
}

size_t pixelBufferBytes(int64_t textureWidth, int64_t textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0) return 0;
    // Multiplied in 64 bits so that 32768 x 32768 x 4 cannot wrap to a small size before the limit
    // test.
    uint64_t bytes = uint64_t(textureWidth) * uint64_t(textureHeight) * 4;
    return bytes > kMaxPixelBufferBytes ? 0 : size_t(bytes);
}

bool initImageRecord(PxImage* image, int width, int height) {
    if (width < 0 || height < 0 || width > INT16_MAX || height > INT16_MAX) return false;
    // A size of 0 rounds to 1, so the buffer is never empty.
    int32_t textureWidth = roundUpPow2(width), textureHeight = roundUpPow2(height);
    if (pixelBufferBytes(textureWidth, textureHeight) == 0) return false;
    image->swizzled = 0;
    image->width = int16_t(width);
    image->height = int16_t(height);
    image->textureWidth = textureWidth;
    image->textureHeight = textureHeight;
    image->pixels = nullptr;
    image->alpha = 255;
    image->keyCount = 0;
    image->keys = nullptr;
    image->recordBlock = 0;
    image->pixelBlock = 0;
    return true;
}

size_t imageBufferBytes(const PxImage* image) { return pixelBufferBytes(image->textureWidth, image->textureHeight); }

PixelArea writablePixelArea(const PxImage* image) {
    PixelArea area{image->textureWidth, image->textureHeight};
    if (area.columns <= 0 || area.rows <= 0) return {0, 0};
    void* head = nullptr;
    uint32_t blockBytes = 0;
    // Pixels outside any partition block (heap pixels) may use the whole buffer.
    if (zvFindPartitionBlock(image->pixels, &head, &blockBytes) <= 0) return area;
    // Where the pixels lie in the block, counted in its rows of textureWidth.
    int64_t offset = int64_t(reinterpret_cast<uintptr_t>(image->pixels) - reinterpret_cast<uintptr_t>(head)) / 4;
    int64_t blockRows = int64_t(blockBytes / 4) / area.columns;
    // With textureWidth 512 and pixels 10 rows plus 100 words into a block of 272 rows, the area
    // is 412 columns by at most 262 rows.
    return {area.columns - offset % area.columns, std::min(area.rows, blockRows - offset / area.columns)};
}

PxImage* allocateHeapRecord() { return static_cast<PxImage*>(std::calloc(1, sizeof(PxImage))); }

void freeHeapRecord(PxImage* image) { std::free(image); }

size_t swizzledBufferBytes(int64_t textureWidth, int64_t textureHeight) {
    auto roundUpTo = [](int64_t value, int64_t multiple) { return (value + multiple - 1) / multiple * multiple; };
    if (textureWidth <= 0 || textureHeight <= 0) return 0;
    return pixelBufferBytes(roundUpTo(textureWidth, kSwizzleBlockPixels), roundUpTo(textureHeight, kSwizzleBlockRows));
}

uint32_t* allocateHeapPixels(size_t bytes) {
    if (bytes == 0) return nullptr;
    // aligned_alloc needs a size that is a multiple of the alignment.
    size_t rounded = (bytes + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;
    return static_cast<uint32_t*>(std::aligned_alloc(kPixelAlignment, rounded));
}

void freeHeapPixels(uint32_t* pixels) { std::free(pixels); }

SharedBlock allocateSharedBlock(const char* name, size_t bytes) {
    SharedBlock block;
    // The kernel takes a 32-bit size; a larger request returns the default block, id -1.
    if (bytes > UINT32_MAX) return block;
    block.id = sceKernelAllocPartitionMemory(kUserPartition, name, kMemoryLowestAddress, uint32_t(bytes), nullptr);
    if (block.id > 0) block.address = sceKernelGetBlockHeadAddr(block.id);
    return block;
}

void freeSharedBlock(int id) { sceKernelFreePartitionMemory(id); }

void releaseHeapImage(PxImage* image) {
    freeHeapPixels(image->pixels);
    freeHeapRecord(image);
}

void releaseSharedImage(PxImage* image) {
    // The ids are read first because the record itself lives in the record block.
    int pixelBlock = image->pixelBlock, recordBlock = image->recordBlock;
    if (pixelBlock > 0) freeSharedBlock(pixelBlock);
    freeSharedBlock(recordBlock);
}

}  // namespace pixmora
