// Writes the image-file fuzzer's seed corpus: one small file of each kind the
// loaders take (PNG colour types and depths, interlaced, tRNS; JPEG colour,
// grey, progressive, CMYK; TGA 32 and 24 bits).
//
//   build-fuzz/tests/fuzz/ImageFilesCorpus tests/fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/ImageFileWriter.h"

namespace {

using zv::test::Bytes;

// Every PNG seed is 8 x 8 pixels.
constexpr int kSide = 8;

zv::test::PngPicture pngPicture(int colourType, int bitDepth, bool interlaced) {
    zv::test::PngPicture picture;
    picture.width = kSide;
    picture.height = kSide;
    picture.colourType = colourType;
    picture.bitDepth = bitDepth;
    picture.interlaced = interlaced;
    int channels = zv::test::pngChannels(colourType);
    // The mask keeps each sample inside its bit depth: depth 1 gives mask 1, so sample i = 1 is 37
    // & 1 = 1; depth 16 gives 0xFFFF.
    uint32_t mask = (1u << bitDepth) - 1;
    for (int i = 0; i < kSide * kSide * channels; ++i) picture.samples.push_back(uint16_t(uint32_t(i * 37) & mask));
    return picture;
}

Bytes palettePngWithTrns() {
    // Colour type 3 at depth 4 gives indices 0 to 15, one for each of the 16 palette entries
    // below.
    zv::test::PngPicture picture = pngPicture(3, 4, false);
    for (int i = 0; i < 16; ++i) picture.palette.push_back({uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i)});
    picture.paletteAlpha = {0, 128};
    return zv::test::encodePng(picture);
}

Bytes greyPngWithTrns() {
    zv::test::PngPicture picture = pngPicture(0, 16, false);
    // The transparent colour equals the fourth sample, so at least one pixel matches it.
    picture.transparentColour = {{picture.samples[3], 0, 0}};
    return zv::test::encodePng(picture);
}

Bytes jpeg(int components, bool progressive) {
    zv::test::JpegPicture picture;
    picture.width = 16;
    picture.height = 16;
    picture.components = components;
    picture.progressive = progressive;
    picture.quality = 75;
    for (int i = 0; i < 16 * 16 * components; ++i) picture.samples.push_back(uint8_t(i * 7));
    return zv::test::encodeJpeg(picture);
}

Bytes tga(int bitsPerPixel) {
    zv::test::TgaFile file{4, 3, bitsPerPixel, 0, {}};
    // The pixel data runs 4 x 3 pixels times the bytes per pixel: 48 bytes at 32 bits, 36 at 24.
    for (int i = 0; i < 4 * 3 * bitsPerPixel / 8; ++i) file.pixels.push_back(uint8_t(i * 13));
    return zv::test::encodeTga(file);
}

}  // namespace

int main(int argc, char** argv) {
    // Anything other than exactly one directory argument ends with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 2;
    }
    std::filesystem::path directory = argv[1];
    // The corpus directory is created if it does not exist yet.
    std::filesystem::create_directories(directory);
    auto write = [&](const char* name, const Bytes& bytes) { zv::test::writeFile(directory / name, bytes); };
    write("grey1.png", zv::test::encodePng(pngPicture(0, 1, false)));
    write("grey16-trns.png", greyPngWithTrns());
    write("rgb16.png", zv::test::encodePng(pngPicture(2, 16, false)));
    write("palette4-trns.png", palettePngWithTrns());
    write("grey-alpha8-interlaced.png", zv::test::encodePng(pngPicture(4, 8, true)));
    write("rgba8-interlaced.png", zv::test::encodePng(pngPicture(6, 8, true)));
    write("colour.jpg", jpeg(3, false));
    write("colour-progressive.jpg", jpeg(3, true));
    write("grey.jpg", jpeg(1, false));
    write("cmyk.jpg", jpeg(4, false));
    write("rgba32.tga", tga(32));
    write("rgb24.tga", tga(24));
    return 0;
}
