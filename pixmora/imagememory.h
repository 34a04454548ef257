#pragma once
// Memory of images: the texture-size rule, pixel buffers on the heap and in
// named blocks of the user partition, and record set-up. Shared by the image
// creators, the file loaders, the swizzlers and the glyph sets.
#include <cstddef>
#include <cstdint>

#include "pixmora.h"

namespace pixmora {

// The user partition, where shared records and pixels live.
constexpr int kUserPartition = 2;

// The largest pixel buffer an image may have: the console's whole user
// memory. A larger one is refused before anything is allocated (a 32767 x
// 32767 picture would need 4 GiB).
constexpr size_t kMaxPixelBufferBytes = 24u * 1024 * 1024;

// The GE's swizzled layout: blocks of 4 pixels (16 bytes) x 8 rows, each
// stored as 128 contiguous bytes.
constexpr int kSwizzleBlockPixels = 4;
constexpr int kSwizzleBlockRows = 8;

// The smallest power of two not below n; 1 for 0. Defined for 0..32767, the
// sizes a PxImage can hold (32767 gives 32768).
int32_t roundUpPow2(int32_t n);

// Bytes of a buffer of textureWidth x textureHeight pixels, computed in 64
// bits; 0 when it exceeds kMaxPixelBufferBytes or a size is not positive.
size_t pixelBufferBytes(int64_t textureWidth, int64_t textureHeight);

// Fills the size fields and the defaults of a new record: swizzled 0,
// alpha 255, no keys, the texture sizes by the power-of-two rule. Returns
// false (record untouched) for a negative size or a buffer that is too large.
bool initImageRecord(PxImage* image, int width, int height);
// Bytes of the record's pixel buffer.
size_t imageBufferBytes(const PxImage* image);
// Bytes of a swizzled pixel buffer: whole blocks of 4 pixels x 8 rows, as
// the GE reads a swizzled texture, so a buffer narrower than 4 pixels or lower
// than 8 rows is padded to one block across or down. Same as
// pixelBufferBytes for every buffer of at least 4 x 8 pixels.
size_t swizzledBufferBytes(int64_t textureWidth, int64_t textureHeight);

// The pixels an operation may write (or read) through a record: columns
// 0..columns - 1 of rows 0..rows - 1, rows textureWidth apart from `pixels`.
// That is the record's whole textureWidth x textureHeight buffer, cut, when
// `pixels` lie inside a block of the user partition, to that block taken as
// rows of textureWidth pixels from its head: a record that views the middle
// of a shared image (a window's canvas in its frame, with the frame's
// texture size) reaches to the right edge and the last row of the frame's
// block and no further, and never wraps from one of its rows into the next.
// For a record of its own block (pixels at the head, the block as large as
// the buffer) the cut changes nothing. Either side may be 0 or less: then
// nothing may be written.
struct PixelArea {
    int64_t columns;
    int64_t rows;
};
PixelArea writablePixelArea(const PxImage* image);

// A heap record, all fields zero, or null; freed with freeHeapRecord. Every
// heap image's record comes from here, so pxDeleteImage can free any of them.
PxImage* allocateHeapRecord();
void freeHeapRecord(PxImage* image);

// A 16-byte aligned heap buffer, or null. Not cleared.
uint32_t* allocateHeapPixels(size_t bytes);
void freeHeapPixels(uint32_t* pixels);

// A named block of the user partition, lowest free address first.
struct SharedBlock {
    int id = -1;              // negative when the block could not be had
    void* address = nullptr;  // 16-byte aligned head
    explicit operator bool() const { return id > 0 && address; }
};
SharedBlock allocateSharedBlock(const char* name, size_t bytes);
void freeSharedBlock(int id);

// The pixel block's name for a shared record named `name`: the same string
// without its first character (empty for a one-character name).
inline const char* pixelBlockName(const char* name) { return name[0] ? name + 1 : name; }

// Frees an image and its pixels, also one whose set-up stopped half-way:
// pixels may be null (heap) and pixelBlock 0 (shared). The shared variant
// reads both ids before the record's block goes.
void releaseHeapImage(PxImage* image);
void releaseSharedImage(PxImage* image);

}  // namespace pixmora
