// PNG files through libpng: every colour type and bit depth arrives as 8-bit
// R, G, B, A, row by row.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "pixmora/imagefiles.h"

namespace pixmora {

namespace {

// The alpha of colour types without an alpha channel or tRNS chunk.
constexpr png_uint_32 kOpaqueFiller = 0xFF;
constexpr size_t kBytesPerPixel = 4;

struct PngDecoder {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool everyRowRead = false;
};

// A damaged file must not end the process or print anything: every libpng
// error, in the header or in the middle of the pixel data, jumps back to
// decodePng, which reports failure, and the loader releases what it took.
[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

bool openPngDecoder(PngDecoder& decoder, const char* path) {
    decoder.file = std::fopen(path, "rb");
    if (!decoder.file) return false;
    decoder.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!decoder.png) return false;
    decoder.info = png_create_info_struct(decoder.png);
    return decoder.info != nullptr;
}

void closePngDecoder(PngDecoder& decoder) {
    if (decoder.png) png_destroy_read_struct(&decoder.png, &decoder.info, nullptr);
    if (decoder.file) std::fclose(decoder.file);
}

// Every colour type becomes 8-bit R, G, B, A:
// - 16-bit samples keep their high byte, 1/2/4-bit samples get a byte each;
// - a palette becomes its R, G, B;
// - grey (colour types 0 and 4) is replicated into R, G and B, as the JPEG
//   loader does with grey: a grey picture looks grey, not red;
// - a tRNS chunk becomes the alpha channel; with none, alpha comes from the
//   file (colour types 4 and 6) or is 255.
void requestRgbaPixels(png_structp png, png_infop info, int bitDepth, int colourType) {
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, kOpaqueFiller, PNG_FILLER_AFTER);
}

// The whole decode; libpng errors leave it by a jump (see decodePng), so it
// holds nothing that needs cleaning up.
bool readPngInto(PngDecoder& decoder, ImageLoad& load) {
    png_structp png = decoder.png;
    png_infop info = decoder.info;
    png_init_io(png, decoder.file);
    png_set_sig_bytes(png, 0);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    requestRgbaPixels(png, info, bitDepth, colourType);
    // libpng has validated the header (sizes are at most 2^31 - 1); the
    // pixel area refuses what no PxImage can hold before libpng allocates its
    // own row buffers for the size.
    if (!takeImagePixels(load, int(width), int(height))) return false;

    // Interlaced files are decoded correctly: libpng hands out each pass's
    // rows, and combines their pixels into the rows already read.
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms a row is exactly the picture's part of a buffer
    // row, so libpng writes it in place: no row buffer, no copy.
    if (png_get_rowbytes(png, info) != size_t(width) * kBytesPerPixel) return false;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(imageRow(load.image, int(y))), nullptr);
    decoder.everyRowRead = true;
    png_read_end(png, info);
    return true;
}

// A file cut after its picture loads: once the last row is read, libpng has
// read the image data to the end of its compressed stream and checked it
// (the stream's checksum, the chunk's CRC), so the picture is whole. What may
// follow it (chunks after the image data, the IEND chunk) holds no pixels,
// and a file that ends before or inside it loads, as a JPEG without its end
// marker does. Any other error after the rows (a damaged chunk there) still
// fails the load, and so does a file that ends before its last row.
bool endsAfterItsPicture(const PngDecoder& decoder) { return decoder.everyRowRead && std::feof(decoder.file); }

bool decodePng(PngDecoder& decoder, ImageLoad& load) {
    if (setjmp(png_jmpbuf(decoder.png))) return endsAfterItsPicture(decoder);
    return readPngInto(decoder, load);
}

}  // namespace

// The record is taken before the file is opened.
PxImage* loadPngFile(const char* path, bool shared, const char* name) {
    ImageLoad load{shared, name};
    if (!takeImageRecord(load)) return nullptr;
    PngDecoder decoder;
    bool loaded = openPngDecoder(decoder, path) && decodePng(decoder, load);
    closePngDecoder(decoder);
    return loaded ? load.image : abandonImageLoad(load);
}

}  // namespace pixmora
