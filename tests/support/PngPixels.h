#pragma once
// Reads a PNG file into 0xAABBGGRR pixels, for checking screenshots.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zv::test {

struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // empty when the file could not be read
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline PngPixels readPng(const std::filesystem::path& file) {
    PngPixels result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return result;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return result;
    result.width = int(image.width);
    result.height = int(image.height);
    result.pixels = std::move(pixels);  // bytes R, G, B, A: little-endian 0xAABBGGRR
    return result;
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

}  // namespace zv::test
