// TGA files, our own reader: uncompressed true colour only, 32 or 24 bits per
// pixel, rows in file order from the top.
#include <cstdio>
#include <cstring>
#include <utility>

#include "pixmora/imagefiles.h"

namespace pixmora {

namespace {

// No identification field, no colour map, image type 2 (uncompressed true
// colour), all-zero colour-map fields, origin (0, 0). Run-length
// encoded files, colour-mapped files and any other variant are refused.
constexpr uint8_t kAcceptedHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Width, height (16-bit little endian), bits per pixel, descriptor.
constexpr size_t kSizeFieldBytes = 6;
constexpr size_t kBytesPerPixel = 4;
constexpr uint8_t kOpaque = 0xFF;

struct TgaLayout {
    int width = 0;
    int height = 0;
    size_t fileBytesPerPixel = 0;
};

// Only 32-bit (B, G, R, A) and 24-bit (B, G, R) pixels make sense as 32-bit
// image pixels; other depths (8-bit grey, 15/16-bit colour) are refused.
size_t fileBytesPerPixelOf(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 32: return 4;
    case 24: return 3;
    default: return 0;
    }
}

// The descriptor byte is not read: the first row of the file is the top row
// of the image whatever its origin bit says.
bool readTgaHeader(std::FILE* file, TgaLayout& layout) {
    uint8_t header[sizeof kAcceptedHeader];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return false;
    if (std::memcmp(header, kAcceptedHeader, sizeof header) != 0) return false;
    uint8_t sizes[kSizeFieldBytes];
    if (std::fread(sizes, 1, sizeof sizes, file) != sizeof sizes) return false;
    layout.width = sizes[0] | sizes[1] << 8;
    layout.height = sizes[2] | sizes[3] << 8;
    layout.fileBytesPerPixel = fileBytesPerPixelOf(sizes[4]);
    // A picture without pixels is as damaged as a PNG or JPEG that says so,
    // and fails the same way.
    return layout.width > 0 && layout.height > 0 && layout.fileBytesPerPixel > 0;
}

// B, G, R, A to R, G, B, A in place.
void swapRedAndBlue(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i, pixels += kBytesPerPixel) std::swap(pixels[0], pixels[2]);
}

// B, G, R packed at the start of the row to R, G, B, 255 in place, from the
// last pixel back so that no pixel is overwritten before it is read.
void expandBgrRow(uint8_t* row, size_t count) {
    for (size_t i = count; i-- > 0;) {
        const uint8_t* in = row + i * 3;
        uint8_t blue = in[0], green = in[1], red = in[2];
        uint8_t* out = row + i * kBytesPerPixel;
        out[0] = red, out[1] = green, out[2] = blue, out[3] = kOpaque;
    }
}

// Reads one row in place; returns the whole pixels the file still had.
size_t readTgaRow(std::FILE* file, uint8_t* row, const TgaLayout& layout) {
    size_t count = std::fread(row, layout.fileBytesPerPixel, size_t(layout.width), file);
    if (layout.fileBytesPerPixel == kBytesPerPixel) swapRedAndBlue(row, count);
    else expandBgrRow(row, count);
    return count;
}

// A file shorter than its header announces still gives its picture: the
// pixels it lacks (a partial last pixel included) are 0, never stale memory.
void readTgaPixels(std::FILE* file, PxImage* image, const TgaLayout& layout) {
    size_t width = size_t(layout.width);
    bool endReached = false;
    for (int y = 0; y < layout.height; ++y) {
        uint8_t* row = reinterpret_cast<uint8_t*>(imageRow(image, y));
        size_t count = endReached ? 0 : readTgaRow(file, row, layout);
        endReached = count < width;
        std::memset(row + count * kBytesPerPixel, 0, (width - count) * kBytesPerPixel);
    }
}

bool decodeTga(std::FILE* file, ImageLoad& load) {
    TgaLayout layout;
    if (!readTgaHeader(file, layout)) return false;
    if (!takeImagePixels(load, layout.width, layout.height)) return false;
    readTgaPixels(file, load.image, layout);
    return true;
}

}  // namespace

// The record is taken before the file is opened.
PxImage* loadTgaFile(const char* path, bool shared, const char* name) {
    ImageLoad load{shared, name};
    if (!takeImageRecord(load)) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    bool loaded = file && decodeTga(file, load);
    if (file) std::fclose(file);
    return loaded ? load.image : abandonImageLoad(load);
}

}  // namespace pixmora
