#pragma once
// Image files inside Pixmora: type detection, the three loaders, the frame
// they share (taking and releasing the record and its pixel area), and the
// swizzle copy.
#include <cstddef>
#include <cstdint>

#include "pixmora.h"

namespace pixmora {

enum class ImageType { None, Png, Jpeg, Tga };

// The type by the file name (what follows the last '/'): ".png"/".PNG",
// then ".jpg"/".JPG"/".jpeg"/".JPEG", then ".tga"/".TGA", found anywhere in
// the name. Mixed case is not recognised. `path` must not be null.
ImageType detectImageType(const char* path);

// The loaders return a record with its pixels, or null. `shared` selects the
// heap or two named blocks of the user partition (the record in `name`, the
// pixels in `name` without its first character); `name` is read only when
// `shared` is set. On every failure whatever was taken is released and the
// file is closed.
PxImage* loadPngFile(const char* path, bool shared, const char* name);
PxImage* loadJpegFile(const char* path, bool shared, const char* name);
PxImage* loadTgaFile(const char* path, bool shared, const char* name);

// Writes the block-ordered copy of `in` (rows of `rowBytes` bytes) to `out`:
// block rows top to bottom, blocks left to right, each block's 8 rows of 16
// bytes in sequence. Partial blocks at the right or bottom edge are padded
// with zeros, so every byte of the swizzledBufferBytes-sized output is
// written.
void swizzleBlocks(uint8_t* out, const uint8_t* in, size_t rowBytes, size_t rows);

// A record on its way from a file: where it lives and what has been taken.
struct ImageLoad {
    bool shared = false;
    const char* name = nullptr;  // shared only: the record block's name
    PxImage* image = nullptr;    // null until takeImageRecord succeeds
    int recordBlock = 0;         // shared only
};

// Takes the record: a zeroed heap record, or the block named `name`.
// Returns false when there is none.
bool takeImageRecord(ImageLoad& load);
// Sets the record's sizes and defaults and takes its pixel area: heap, or the
// block named `name` without its first character. The words outside the
// logical width x height are zeroed; the loader writes the logical area.
// Returns false for sizes no PxImage can hold (negative, over 32767, a buffer
// over kMaxPixelBufferBytes) or when there is no memory; nothing large is
// allocated in that case.
bool takeImagePixels(ImageLoad& load, int width, int height);
// Releases everything the load took (the record, and the pixel area if any)
// and returns null, for the loaders' failure paths.
PxImage* abandonImageLoad(ImageLoad& load);

// Row y of the record's pixel area.
inline uint32_t* imageRow(const PxImage* image, int y) { return image->pixels + size_t(y) * size_t(image->textureWidth); }

}  // namespace pixmora
