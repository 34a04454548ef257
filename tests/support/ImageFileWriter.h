#pragma once
// Writing small image files for the image-file tests, benchmarks and the fuzz
// seed corpus: PNG through libpng, JPEG through libjpeg, TGA by hand, all in
// memory, and a temporary directory to put them in.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TemporaryDirectory.h"

namespace zv::test {

using Bytes = std::vector<uint8_t>;

struct PngPicture {
    int width = 1;
    int height = 1;
    int colourType = 6;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    // width x height x channels samples at bitDepth, row by row (palette:
    // one index per pixel).
    std::vector<uint16_t> samples;
    std::vector<std::array<uint8_t, 3>> palette;  // colour type 3
    std::vector<uint8_t> paletteAlpha;            // colour type 3: a tRNS chunk when not empty
    // Colour types 0 and 2: a tRNS chunk naming this grey (first entry) or
    // R, G, B at bitDepth.
    std::optional<std::array<uint16_t, 3>> transparentColour;
};

// Channels per pixel of a PNG colour type (palette: 1).
int pngChannels(int colourType);
Bytes encodePng(const PngPicture& picture);

struct JpegPicture {
    int width = 1;
    int height = 1;
    int components = 3;  // 1 grey, 3 RGB, 4 CMYK
    Bytes samples;       // width x height x components
    int quality = 100;
    bool progressive = false;
    // Sequential, but one scan per component (non-interleaved) instead of
    // one scan for all. Not with `progressive`.
    bool scanPerComponent = false;
    // Colour at full resolution (4:4:4) instead of libjpeg's default 4:2:0,
    // whose smooth upsampling blends colours across block edges.
    bool fullChroma = false;
};
Bytes encodeJpeg(const JpegPicture& picture);

// An uncompressed true-colour TGA (type 2) with the given header fields and
// pixel bytes as they lie in the file (B, G, R[, A]).
struct TgaFile {
    int width = 1;
    int height = 1;
    int bitsPerPixel = 32;
    uint8_t descriptor = 0;
    Bytes pixels;
};
Bytes encodeTga(const TgaFile& file);

// Little-endian 16-bit value into two bytes at `offset`.
void putLittleEndian16(Bytes& bytes, size_t offset, uint16_t value);

// Offset of the first occurrence of `pattern` at or after `from`, or npos.
size_t findBytes(const Bytes& bytes, const std::string& pattern, size_t from = 0);

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes readFile(const std::filesystem::path& path);

}  // namespace zv::test
