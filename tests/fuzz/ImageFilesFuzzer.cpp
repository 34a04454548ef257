// Fuzzing the PNG, JPEG and TGA loaders: every input is written to a file and
// given to all three, as a heap and as a shared image. Whatever loads is
// swizzled and freed. A crash, a sanitizer report, a leak or a partition block
// left behind stops the fuzzer.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pixmora/imagefiles.h"
#include "pixmora/imagememory.h"
#include "platform/MemoryPartition.h"

namespace {

using Loader = PxImage* (*)(const char* path, bool shared, const char* name);
constexpr Loader kLoaders[] = {pixmora::loadPngFile, pixmora::loadJpegFile, pixmora::loadTgaFile};

std::filesystem::path g_directory;

void removeDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(g_directory, ignored);
}

// The file inputs go through: one per process, in a directory of its own.
const std::string& inputPath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        g_directory = pattern;
        std::atexit(removeDirectory);
        return (g_directory / "input").string();
    }();
    return path;
}

void writeInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
}

// Reads every pixel, so that a pixel the loader left unwritten or outside the
// buffer shows, then swizzles and frees the image.
void exercise(PxImage* image, bool shared) {
    if (!image) return;
    size_t words = size_t(image->textureWidth) * size_t(image->textureHeight);
    uint32_t sum = 0;
    for (size_t i = 0; i < words; ++i) sum += image->pixels[i];
    volatile uint32_t sink = sum;
    (void)sink;
    if (shared) {
        pxSwizzleSharedImage(image);
        pixmora::releaseSharedImage(image);
    } else {
        pxSwizzleImage(image);
        pixmora::releaseHeapImage(image);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeInput(data, size);
    for (Loader loader : kLoaders)
        for (bool shared : {false, true}) exercise(loader(inputPath().c_str(), shared, "fuzz"), shared);
    if (!zv::MemoryPartition::user().liveBlocks().empty()) {
        std::fprintf(stderr, "a load left a block in the user partition\n");
        std::abort();
    }
    return 0;
}
