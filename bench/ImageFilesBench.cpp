// Loading image files with pxLoadImage beside a bare libpng or libjpeg decode
// of the same file into a plain RGBA buffer: a 480 x 272 RGB PNG and RGBA PNG
// (wallpapers), a 300 x 200 palette PNG with tRNS (menu art), a 512 x 512 JPEG.
#include <png.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "BenchRatios.h"
#include "pixmora.h"
#include "pixmora/imagememory.h"
#include "support/ImageFileWriter.h"

namespace {

using zv::test::Bytes;

// A picture with smooth gradients and some fine detail, like a wallpaper:
// neither all flat (too easy to compress) nor noise.
uint8_t sampleAt(int x, int y, int channel) {
    // Two patterns are XORed: a diagonal ramp that steps through 0 to 31 and a product term from 0
    // to 15. For x = 8, y = 4: (56 + 12) >> 2 = 17, (32 >> 5) = 1, and 17 ^ 1 = 16.
    int wave = ((x * 7 + y * 3) >> 2 & 0x1F) ^ ((x * y) >> 5 & 0x0F);
    // The cast wraps the sum modulo 256, so the gradients repeat across the width. Channel 0 at x
    // = 8, y = 4 gives 8 / 3 + 12 / 2 + 16 = 2 + 6 + 16 = 24.
    return uint8_t(x * (channel + 1) / 3 + y * (3 - channel) / 2 + wave);
}

// Samples are pushed row by row with interleaved channels. The colour type below must state the
// same channel count.
Bytes wallpaperPng(int channels) {
    zv::test::PngPicture picture;
    picture.width = 480;
    picture.height = 272;
    picture.colourType = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < channels; ++c) picture.samples.push_back(c == 3 ? uint8_t(255 - (x ^ y)) : sampleAt(x, y, c));
    return zv::test::encodePng(picture);
}

Bytes palettePng() {
    zv::test::PngPicture picture;
    picture.width = 300;
    picture.height = 200;
    picture.colourType = PNG_COLOR_TYPE_PALETTE;
    // A full 256-entry palette. The blue byte wraps, so i = 60 gives 300, stored as 44.
    for (int i = 0; i < 256; ++i) picture.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 5)});
    // Only indices 0 to 31 get alpha, in steps of 8 from 0 to 248. Under PNG rules, entries past
    // the end of tRNS are opaque.
    for (int i = 0; i < 32; ++i) picture.paletteAlpha.push_back(uint8_t(i * 8));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.samples.push_back(uint16_t(((x / 6) ^ (y / 4)) & 0xFF));
    return zv::test::encodePng(picture);
}

Bytes photoJpeg() {
    zv::test::JpegPicture picture;
    picture.width = 512;
    picture.height = 512;
    picture.quality = 90;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c) picture.samples.push_back(sampleAt(x, y, c));
    return zv::test::encodeJpeg(picture);
}

// Members initialise in declaration order, so the directory exists before each write puts a file
// into it. Each string holds the path the benchmarks open.
struct BenchFiles {
    zv::test::TemporaryDirectory directory;
    std::string rgbPng = directory.write("wallpaper-rgb.png", wallpaperPng(3));
    std::string rgbaPng = directory.write("wallpaper-rgba.png", wallpaperPng(4));
    std::string palettePng = directory.write("menu-palette.png", ::palettePng());
    std::string jpeg = directory.write("photo.jpg", photoJpeg());
};

// Declared ahead because warmUp calls them before their definitions.
void bareDecodePng(const std::string& path);
void bareDecodeJpeg(const std::string& path);

// Every file decoded once both ways before the first measurement, so that
// the first benchmark does not pay for a cold start the others do not.
void warmUp(const BenchFiles& files) {
    // The loop walks addresses so that the pointer can be compared with &files.jpeg to pick the
    // matching bare decoder.
    for (const std::string* path : {&files.rgbPng, &files.rgbaPng, &files.palettePng, &files.jpeg}) {
        if (PxImage* image = pxLoadImage(path->c_str())) pixmora::releaseHeapImage(image);
        if (path == &files.jpeg) bareDecodeJpeg(*path);
        else bareDecodePng(*path);
    }
}

// The BENCHMARK_CAPTURE registrations call this during static initialisation, so the files are
// written once, before main runs. They stay until the program exits.
const BenchFiles& files() {
    static const BenchFiles instance;
    return instance;
}

// The reference: what any program decoding the file to RGBA must do, into a
// buffer of exactly width x height pixels.
void bareDecodePng(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // The following three calls together give 4 bytes per pixel for every input. Expand turns
    // palette indices into RGB and tRNS into alpha, strip_16 reduces samples to 8 bits, and the
    // filler adds an opaque 0xFF alpha only where the file has none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // This must come after the transforms so that the rows libpng returns use the expanded layout.
    png_read_update_info(png, info);
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(width) * height * 4]);
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels.get() + size_t(y) * width * 4, nullptr);
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    benchmark::DoNotOptimize(pixels.get());
}

void bareDecodeJpeg(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // JCS_EXT_RGBA is a libjpeg-turbo colour space. It writes 4 bytes per pixel with opaque alpha,
    // matching the PNG reference.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The output size is only set by jpeg_start_decompress, so the buffer is sized after that
    // call.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(info.output_width) * info.output_height * 4]);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.get() + size_t(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    benchmark::DoNotOptimize(pixels.get());
}

// A failed load stops the benchmark at once. Otherwise the time would only measure failing opens.
void BM_PxLoadImage(benchmark::State& state, const std::string* path) {
    for (auto _ : state) {
        PxImage* image = pxLoadImage(path->c_str());
        if (!image) {
            state.SkipWithError("the file did not load");
            break;
        }
        benchmark::DoNotOptimize(image->pixels);
        pixmora::releaseHeapImage(image);
    }
}

void BM_BarePng(benchmark::State& state, const std::string* path) {
    for (auto _ : state) bareDecodePng(*path);
}

void BM_BareJpeg(benchmark::State& state, const std::string* path) {
    for (auto _ : state) bareDecodeJpeg(*path);
}

// Each name becomes "BM_PxLoadImage/<label>/real_time" or "BM_BarePng/<label>/real_time". These
// are the strings main pairs for the ratios.
BENCHMARK_CAPTURE(BM_PxLoadImage, RgbPng480x272, &files().rgbPng)->UseRealTime();
BENCHMARK_CAPTURE(BM_BarePng, RgbPng480x272, &files().rgbPng)->UseRealTime();
BENCHMARK_CAPTURE(BM_PxLoadImage, RgbaPng480x272, &files().rgbaPng)->UseRealTime();
BENCHMARK_CAPTURE(BM_BarePng, RgbaPng480x272, &files().rgbaPng)->UseRealTime();
BENCHMARK_CAPTURE(BM_PxLoadImage, PalettePng300x200, &files().palettePng)->UseRealTime();
BENCHMARK_CAPTURE(BM_BarePng, PalettePng300x200, &files().palettePng)->UseRealTime();
BENCHMARK_CAPTURE(BM_PxLoadImage, Jpeg512x512, &files().jpeg)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareJpeg, Jpeg512x512, &files().jpeg)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Warming up here runs before any measurement, and files() has already been built during
    // static initialisation.
    warmUp(files());
    return zv::bench::runWithRatios(
        argc, argv,
        {{"BM_PxLoadImage/RgbPng480x272/real_time", "BM_BarePng/RgbPng480x272/real_time"},
         {"BM_PxLoadImage/RgbaPng480x272/real_time", "BM_BarePng/RgbaPng480x272/real_time"},
         {"BM_PxLoadImage/PalettePng300x200/real_time", "BM_BarePng/PalettePng300x200/real_time"},
         {"BM_PxLoadImage/Jpeg512x512/real_time", "BM_BareJpeg/Jpeg512x512/real_time"}});
}
