// Image files: PNG, JPEG and TGA files the tests write themselves, loaded
// into heap and shared images and checked pixel by pixel; the type detection
// by name; damaged files refused without leaks; swizzling.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "pixmora.h"
#include "pixmora/imagefiles.h"
#include "pixmora/imagememory.h"
#include "platform/Display.h"
#include "platform/GeKit.h"
#include "platform/MemoryPartition.h"
#include "platform/console/memory.h"
#include "support/GeLists.h"
#include "support/ImageFileWriter.h"
#include "support/ScheduledTest.h"

namespace {

using pixmora::ImageType;
using zv::test::Bytes;
using zv::test::JpegPicture;
using zv::test::PngPicture;
using zv::test::TemporaryDirectory;
using zv::test::TgaFile;

// Packs four channel values with R in the lowest byte and A in the highest, which is the order
// loaded pixels use. For example, rgba(0x30, 0x20, 0x10, 0x40) is 0x40102030.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// The 16-byte buffer holds "0x", eight hex digits and the terminating NUL with room to spare, so a
// 32-bit value is never truncated.
std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Channel 0 is R and channel 3 is A, matching rgba(). The shift moves the wanted byte to the
// bottom and the uint8_t conversion drops the rest. For example, channelOf(0x40102030, 3) is 0x40.
uint8_t channelOf(uint32_t pixel, int channel) { return uint8_t(pixel >> (8 * channel)); }

// The blocks still allocated in the user partition. The tests treat an empty list as proof that a
// load or release left nothing behind.
std::vector<zv::MemoryBlockInfo> liveBlocks() { return zv::MemoryPartition::user().liveBlocks(); }

// Frees a loaded image with the memory helpers the two deletes rest on.
void release(PxImage* image, bool shared) {
    // A shared image has to go back through the shared release and a heap image through the heap
    // release; mixing them up would hand a block to the wrong allocator.
    if (shared) pixmora::releaseSharedImage(image);
    else pixmora::releaseHeapImage(image);
}

// The heap loader takes no name. `name` only labels the shared loader's blocks, so two shared
// images loaded at once can be told apart.
PxImage* load(const std::string& path, bool shared, const char* name = "img") {
    return shared ? pxLoadSharedImage(path.c_str(), name) : pxLoadImage(path.c_str());
}

// Counts this process's open descriptors by listing /proc/self/fd. Any descriptor the listing
// itself uses is counted the same way in every call, so only the difference between two counts is
// meaningful.
size_t openFileCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// The logical picture of an unswizzled image, row by row.
std::vector<uint32_t> pictureOf(const PxImage* image) {
    // Rows are read with textureWidth as the stride, because each row of the buffer is padded to a
    // power of two. Only the width x height picture is collected, so two images with equal
    // pictures compare equal whatever their padding holds.
    std::vector<uint32_t> picture;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) picture.push_back(image->pixels[size_t(y) * size_t(image->textureWidth) + size_t(x)]);
    return picture;
}

// Equal pictures, or the first pixel that differs; `tolerance` per channel.
::testing::AssertionResult samePicture(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected,
                                       int width, int tolerance = 0) {
    // A size mismatch is reported before any pixels are compared, so the index arithmetic below
    // never runs past the shorter vector.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " pixels, expected " << expected.size();
    // Each of the four bytes may differ by at most `tolerance`. The failing index is turned back
    // into coordinates; with width 13, index 27 is reported as (1, 2).
    for (size_t i = 0; i < actual.size(); ++i)
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(channelOf(actual[i], c)) - int(channelOf(expected[i], c))) > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel (" << i % size_t(width) << ", " << i / size_t(width) << ") is "
                       << hex(actual[i]) << ", expected " << hex(expected[i]);
    return ::testing::AssertionSuccess();
}

// What every loaded record holds: its sizes, the defaults after loading, an
// aligned pixel area that is 0 outside the picture.
void expectLoadedRecord(const PxImage* image, int width, int height) {
    // A failed ASSERT only returns from this helper, not from the test, so callers check the
    // pointer again before they use it.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    // The buffer sides are the picture sides rounded up to powers of two: 13 x 11 gives 16 x 16,
    // and 512 stays 512.
    EXPECT_EQ(image->textureWidth, pixmora::roundUpPow2(width));
    EXPECT_EQ(image->textureHeight, pixmora::roundUpPow2(height));
    EXPECT_EQ(image->swizzled, 0);
    EXPECT_EQ(image->alpha, 255);
    EXPECT_EQ(image->keyCount, 0);
    // Loaded pixel areas must start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image->pixels) % 16, 0u);
    // Checks only the padding. Rows inside the picture start at x = width, and rows below it start
    // at x = 0. For 13 x 11 in 16 x 16, rows 0 to 10 check x = 13 to 15, and rows 11 to 15 check
    // all 16 pixels.
    for (int y = 0; y < image->textureHeight; ++y)
        for (int x = y < height ? width : 0; x < image->textureWidth; ++x)
            ASSERT_EQ(image->pixels[size_t(y) * size_t(image->textureWidth) + size_t(x)], 0u)
                << "outside the picture at (" << x << ", " << y << ")";
}

// Leaves junk where the next blocks of the partition will lie, so that a
// loader that leaves pixels unwritten is caught.
void dirtyLowPartition() {
    // One MiB of partition 2 is allocated at the lowest address and filled with 0xAB.
    constexpr uint32_t kBytes = 1u << 20;
    int junk = sceKernelAllocPartitionMemory(2, "junk", kMemoryLowestAddress, kBytes, nullptr);
    ASSERT_GT(junk, 0);
    std::memset(sceKernelGetBlockHeadAddr(junk), 0xAB, kBytes);
    // The junk block is freed at once, so no block stays live for the liveBlocks() checks that
    // follow.
    sceKernelFreePartitionMemory(junk);
}

// gtest builds a fresh fixture for every test. Each test therefore gets its own temporary
// directory, and SetUp resets the emulated platform before anything is loaded.
class ImageFilesTest : public ::testing::Test {
protected:
    void SetUp() override { zv::test::resetPlatform(); }
    TemporaryDirectory m_files;
};

// ---------------------------------------------------------------------------
// Type detection

TEST(ImageTypeTest, TheFileNameAfterTheLastSlashDecides) {
    struct Case {
        const char* path;
        ImageType type;
    };
    // The expectations spell out the detection rules. Only the text after the last '/' counts, and
    // '\\' is an ordinary character, so "dir.jpg\\cat" is Jpeg. The first dot in that text
    // decides, and what follows it only has to begin with png, jpg, jpeg or tga in all-lower or
    // all-upper case. That is why "cat.pngx" is Png and "cat.Png" is None.
    const Case cases[] = {
        {"/pics/cat.PNG", ImageType::Png},
        {"cat.png", ImageType::Png},
        {"cat.Png", ImageType::None},
        {"cat", ImageType::None},
        {"pics.png/cat.jpg", ImageType::Jpeg},
        {"pics.png/cat", ImageType::None},
        {"cat.png.jpg", ImageType::Png},
        {"cat.pngx", ImageType::Png},
        {"cat.jpeg", ImageType::Jpeg},
        {"cat.JPG", ImageType::Jpeg},
        {"cat.JPEG", ImageType::Jpeg},
        {"cat.Jpg", ImageType::None},
        {"cat.tga", ImageType::Tga},
        {"cat.TGA", ImageType::Tga},
        {"cat.jpg.tga", ImageType::Jpeg},
        {"dir\\cat.png", ImageType::Png},
        {"dir.jpg\\cat", ImageType::Jpeg},
        {"", ImageType::None},
        {"/", ImageType::None},
    };
    // Each failure names its path, so a single bad case in the table is easy to find.
    for (const Case& c : cases) EXPECT_EQ(pixmora::detectImageType(c.path), c.type) << c.path;
}

TEST_F(ImageFilesTest, UnknownTypeIsRefusedWithoutOpeningTheFile) {
    PngPicture picture;
    // Four samples for the 1 x 1 picture, which the .png load below expects back as the single
    // pixel rgba(1, 2, 3, 4).
    picture.samples = {1, 2, 3, 4};
    Bytes png = zv::test::encodePng(picture);
    // The same PNG bytes under names that detect as no type. Both loaders must give null and leave
    // no block, so only the name causes the refusal.
    for (const char* name : {"cat.Png", "cat", "cat.gif"}) {
        std::string path = m_files.write(name, png);
        EXPECT_EQ(pxLoadImage(path.c_str()), nullptr) << name;
        EXPECT_EQ(pxLoadSharedImage(path.c_str(), "img"), nullptr) << name;
    }
    EXPECT_TRUE(liveBlocks().empty());
    // The identical bytes under a .png name do load, which shows the file content was never the
    // problem above.
    std::string path = m_files.write("cat.png", png);
    PxImage* image = pxLoadImage(path.c_str());
    expectLoadedRecord(image, 1, 1);
    EXPECT_EQ(image->pixels[0], rgba(1, 2, 3, 4));
    release(image, false);
}

TEST_F(ImageFilesTest, MissingFilesGiveNull) {
    // A path inside the temporary directory that was never written. Each extension sends it to a
    // different loader.
    std::string path = (m_files.path() / "absent").string();
    for (const char* extension : {".png", ".jpg", ".tga"}) {
        EXPECT_EQ(pxLoadImage((path + extension).c_str()), nullptr) << extension;
        EXPECT_EQ(pxLoadSharedImage((path + extension).c_str(), "img"), nullptr) << extension;
    }
    // A loader that fails to open the file must not leave a record or pixel block behind.
    EXPECT_TRUE(liveBlocks().empty());
}

// ---------------------------------------------------------------------------
// PNG: every colour type and bit depth, interlaced or not, with and without
// a tRNS chunk, against pixels the test computes from the samples it wrote.

struct PngCase {
    // A libpng PNG_COLOR_TYPE_* value, which also indexes the name table in pngCaseName.
    int colourType;
    int bitDepth;
    bool interlaced;
    // Whether the picture carries a tRNS chunk: palette alpha, or a transparent key colour for
    // grey and RGB.
    bool transparency;
};

// The table is indexed by PNG colour type number: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6
// RGBA. Numbers 1 and 5 are not colour types, so their entries are empty. For example, palette at
// 4 bits, interlaced with tRNS, is named "Palette4InterlacedTrns".
std::string pngCaseName(const ::testing::TestParamInfo<PngCase>& info) {
    const char* types[] = {"Grey", "", "Rgb", "Palette", "GreyAlpha", "", "Rgba"};
    const PngCase& c = info.param;
    return std::string(types[c.colourType]) + std::to_string(c.bitDepth) + (c.interlaced ? "Interlaced" : "") +
           (c.transparency ? "Trns" : "");
}

// Lists every bit depth the PNG format allows per colour type, each with and without interlacing.
// tRNS is added only where mayHaveTrns is set, because types with an alpha channel cannot carry
// it. That gives 52 cases in all.
std::vector<PngCase> allPngCases() {
    struct Depths {
        int colourType;
        std::vector<int> depths;
        bool mayHaveTrns;
    };
    const Depths table[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
        {PNG_COLOR_TYPE_RGB, {8, 16}, true},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
        {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
    };
    std::vector<PngCase> cases;
    for (const Depths& row : table)
        for (int depth : row.depths)
            for (bool interlaced : {false, true})
                for (bool transparency : {false, true})
                    if (!transparency || row.mayHaveTrns) cases.push_back({row.colourType, depth, interlaced, transparency});
    return cases;
}

PngPicture makePngPicture(const PngCase& c) {
    PngPicture picture;
    picture.width = 13;  // odd sizes give every interlace pass partial rows
    picture.height = 11;
    picture.colourType = c.colourType;
    picture.bitDepth = c.bitDepth;
    picture.interlaced = c.interlaced;
    // The mask is the largest sample value: 1 at 1 bit, 15 at 4 bits, 65535 at 16 bits. A palette
    // has at most 256 entries and no more than the index depth can address, for example 2 entries
    // at 1 bit.
    int channels = zv::test::pngChannels(c.colourType);
    uint32_t sampleMask = (1u << c.bitDepth) - 1;
    uint32_t paletteSize = std::min(256u, sampleMask + 1);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int ch = 0; ch < channels; ++ch) {
                // Mixes x, y and the channel so that neighbouring pixels and channels differ. For
                // example, x = 2, y = 1, ch = 0 gives 194 + 31 + 0 + 14 = 239, which becomes 15
                // after masking at 4 bits.
                uint32_t value = uint32_t(x * 97 + y * 31 + ch * 59 + x * y * 7);
                if (c.bitDepth == 16) value = value * 263 + uint32_t(x);  // both bytes vary
                // Palette indices are reduced modulo the palette size so every index has an entry.
                // Other samples are masked to the bit depth.
                picture.samples.push_back(uint16_t(c.colourType == PNG_COLOR_TYPE_PALETTE ? value % paletteSize
                                                                                        : value & sampleMask));
            }
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (uint32_t i = 0; i < paletteSize; ++i)
            picture.palette.push_back({uint8_t(i * 3 + 1), uint8_t(255 - i), uint8_t(i * 7)});
        if (c.transparency)  // shorter than the palette: the rest stays opaque
            for (uint32_t i = 0; i < std::max(1u, paletteSize / 2); ++i) picture.paletteAlpha.push_back(uint8_t(i * 37));
    } else if (c.transparency) {
        // The colour of pixel (2, 1), so that some pixels match it.
        const uint16_t* sample = &picture.samples[size_t(1 * picture.width + 2) * size_t(channels)];
        // Grey pictures use only the first key value; the other two are stored as 0.
        picture.transparentColour = {sample[0], channels == 3 ? sample[1] : uint16_t(0),
                                     channels == 3 ? sample[2] : uint16_t(0)};
    }
    return picture;
}

uint32_t expectedPngPixel(const PngPicture& picture, int x, int y) {
    int channels = zv::test::pngChannels(picture.colourType);
    const uint16_t* s = &picture.samples[size_t(y * picture.width + x) * size_t(channels)];
    uint32_t maximum = (1u << picture.bitDepth) - 1;
    // Sixteen-bit samples are reduced to their high byte, and smaller depths are scaled to the
    // full 0 to 255 range. For example, a 2-bit value of 1 becomes 1 * 255 / 3 = 85, and a 4-bit
    // value of 15 becomes 255.
    auto to8 = [&](uint32_t v) { return picture.bitDepth == 16 ? v >> 8 : v * 255 / maximum; };
    const auto& key = picture.transparentColour;
    switch (picture.colourType) {
    case PNG_COLOR_TYPE_PALETTE: {
        const auto& entry = picture.palette[s[0]];
        // Palette entries beyond the tRNS list are opaque.
        uint32_t alpha = s[0] < picture.paletteAlpha.size() ? picture.paletteAlpha[s[0]] : 255;
        return rgba(entry[0], entry[1], entry[2], alpha);
    }
    // The key is compared on the raw sample at full depth, before scaling to 8 bits, which is how
    // the PNG format defines a tRNS match.
    case PNG_COLOR_TYPE_GRAY: return rgba(to8(s[0]), to8(s[0]), to8(s[0]), key && s[0] == (*key)[0] ? 0 : 255);
    case PNG_COLOR_TYPE_GRAY_ALPHA: return rgba(to8(s[0]), to8(s[0]), to8(s[0]), to8(s[1]));
    case PNG_COLOR_TYPE_RGB: {
        bool keyed = key && s[0] == (*key)[0] && s[1] == (*key)[1] && s[2] == (*key)[2];
        return rgba(to8(s[0]), to8(s[1]), to8(s[2]), keyed ? 0 : 255);
    }
    default: return rgba(to8(s[0]), to8(s[1]), to8(s[2]), to8(s[3]));
    }
}

// gtest finds this overload through argument-dependent lookup and uses it to describe a failing
// parameter.
void PrintTo(const PngCase& c, std::ostream* out) {
    *out << "colour type " << c.colourType << ", " << c.bitDepth << " bits" << (c.interlaced ? ", interlaced" : "")
         << (c.transparency ? ", tRNS" : "");
}

class PngTest : public ImageFilesTest, public ::testing::WithParamInterface<PngCase> {};

TEST_P(PngTest, LoadsAsEightBitRgba) {
    PngPicture picture = makePngPicture(GetParam());
    std::vector<uint32_t> expected;
    bool someTransparent = false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            expected.push_back(expectedPngPixel(picture, x, y));
            // Records whether any expected pixel has alpha below 255.
            someTransparent |= (expected.back() >> 24) != 255;
        }
    // A tRNS case whose pixels all stayed opaque would pass without ever testing transparency, so
    // that is reported as a failure of the case itself.
    EXPECT_TRUE(someTransparent || !GetParam().transparency) << "the case must exercise tRNS";
    std::string path = m_files.write("picture.png", zv::test::encodePng(picture));
    // Dirties the partition after the file is written and right before loading.
    dirtyLowPartition();
    // Both loaders read the same file and must produce the same picture.
    for (bool shared : {false, true}) {
        PxImage* image = load(path, shared);
        expectLoadedRecord(image, 13, 11);
        // expectLoadedRecord's ASSERT cannot stop this loop, so a null image is skipped here.
        if (!image) continue;
        EXPECT_TRUE(samePicture(pictureOf(image), expected, 13)) << (shared ? "shared" : "heap");
        release(image, shared);
    }
}

// ValuesIn expands the generated list, and pngCaseName gives each case a readable test name.
INSTANTIATE_TEST_SUITE_P(EveryColourTypeAndDepth, PngTest, ::testing::ValuesIn(allPngCases()), pngCaseName);

TEST_F(ImageFilesTest, PngSizesRoundUpToPowersOfTwo) {
    struct Case {
        int width, height, textureWidth, textureHeight;
    };
    // Each case pairs a picture size with the buffer sides it must round up to. For example, 3 x
    // 17 becomes 4 x 32, and 1 x 1 stays 1 x 1.
    for (Case c : {Case{300, 200, 512, 256}, Case{1, 1, 1, 1}, Case{512, 512, 512, 512}, Case{3, 17, 4, 32}}) {
        PngPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        // Four samples of 0x5A per pixel, so every loaded pixel, the first included, must read
        // 0x5A5A5A5A.
        picture.samples.assign(size_t(c.width * c.height * 4), 0x5A);
        // Every case overwrites the same file name, so each load reads that case's own file.
        PxImage* image = pxLoadImage(m_files.write("sized.png", zv::test::encodePng(picture)).c_str());
        expectLoadedRecord(image, c.width, c.height);
        if (!image) continue;
        EXPECT_EQ(image->textureWidth, c.textureWidth);
        EXPECT_EQ(image->textureHeight, c.textureHeight);
        EXPECT_EQ(image->pixels[0], 0x5A5A5A5Au);
        release(image, false);
    }
}

// ---------------------------------------------------------------------------
// JPEG: colour, grey and CMYK files, baseline and progressive, made of flat
// 16 x 16 blocks (whole coding units, so the colours survive compression
// almost exactly).

struct JpegCase {
    // Used as the test name and for printing.
    const char* name;
    // 1 is grey, 3 is colour and 4 is CMYK.
    int components;
    bool progressive;
};

constexpr int kJpegBlock = 16;
// 48 x 32 is three blocks across and two down.
constexpr int kJpegWidth = 48, kJpegHeight = 32;

// Colour of block (bx, by) as the components the file stores.
std::vector<uint8_t> blockSamples(int components, int bx, int by) {
    // bx is 0 to 2 and by is 0 to 1, so none of these values wraps in a byte. For example, a goes
    // 40, 120, 200 and b goes 200, 110.
    uint8_t a = uint8_t(40 + 80 * bx), b = uint8_t(200 - 90 * by), c = uint8_t(30 + 50 * (bx + by));
    switch (components) {
    case 1: return {a};
    case 3: return {a, b, c};
    default: return {a, b, c, uint8_t(255 - 60 * by)};  // inverted C, M, Y, K
    }
}

uint32_t blockColour(int components, int bx, int by) {
    std::vector<uint8_t> s = blockSamples(components, bx, by);
    switch (components) {
    case 1: return rgba(s[0], s[0], s[0], 255);
    case 3: return rgba(s[0], s[1], s[2], 255);
    default: {
        // The stored CMYK bytes are inverted, so each colour is the ink byte scaled by the K byte.
        // For block (0, 1) the samples are 40, 110, 80, 195, and R is 40 * 195 / 255 = 30.
        auto ink = [&](int i) { return uint32_t(s[size_t(i)]) * s[3] / 255; };
        return rgba(ink(0), ink(1), ink(2), 255);
    }
    }
}

JpegPicture makeBlockPicture(int components, bool progressive) {
    JpegPicture picture;
    picture.width = kJpegWidth;
    picture.height = kJpegHeight;
    picture.components = components;
    picture.progressive = progressive;
    picture.fullChroma = true;
    for (int y = 0; y < kJpegHeight; ++y)
        for (int x = 0; x < kJpegWidth; ++x)
            for (uint8_t sample : blockSamples(components, x / kJpegBlock, y / kJpegBlock)) picture.samples.push_back(sample);
    return picture;
}

// A plain libjpeg decode of colour or grey data to R, G, B with alpha 255.
std::vector<uint32_t> referenceJpegDecode(const Bytes& file) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg's standard error manager is used, since this reference decode only ever reads files
    // the test has just encoded.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // Requesting JCS_RGB makes libjpeg expand grey data to three equal channels, so grey and
    // colour files come out in the same form.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    std::vector<uint8_t> row(size_t(info.output_width) * 3);
    std::vector<uint32_t> picture;
    // Reads one scanline at a time into a single reused row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rowPointer = row.data();
        jpeg_read_scanlines(&info, &rowPointer, 1);
        for (size_t x = 0; x < info.output_width; ++x) picture.push_back(rgba(row[3 * x], row[3 * x + 1], row[3 * x + 2], 255));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

void PrintTo(const JpegCase& c, std::ostream* out) { *out << c.name; }

class JpegTest : public ImageFilesTest, public ::testing::WithParamInterface<JpegCase> {};

TEST_P(JpegTest, LoadsAsRgbWithOpaqueAlpha) {
    const JpegCase& c = GetParam();
    // The file is encoded once, and the same bytes feed both the loaders and the reference decode.
    Bytes file = zv::test::encodeJpeg(makeBlockPicture(c.components, c.progressive));
    std::vector<uint32_t> expected;
    for (int y = 0; y < kJpegHeight; ++y)
        for (int x = 0; x < kJpegWidth; ++x) expected.push_back(blockColour(c.components, x / kJpegBlock, y / kJpegBlock));
    std::string path = m_files.write("picture.jpg", file);
    dirtyLowPartition();
    for (bool shared : {false, true}) {
        PxImage* image = load(path, shared);
        expectLoadedRecord(image, kJpegWidth, kJpegHeight);
        if (!image) continue;
        // Tolerance 3 absorbs the small errors of lossy compression against the colours the test
        // computed.
        EXPECT_TRUE(samePicture(pictureOf(image), expected, kJpegWidth, 3));
        // CMYK files are checked only against the computed colours. Colour and grey must also
        // match libjpeg's own RGB decode exactly.
        if (c.components != 4) {
            EXPECT_TRUE(samePicture(pictureOf(image), referenceJpegDecode(file), kJpegWidth));
        }
        release(image, shared);
    }
}

// The five JPEG cases: colour and grey, each baseline and progressive, plus baseline CMYK.
INSTANTIATE_TEST_SUITE_P(ColourSpaces, JpegTest,
                         ::testing::Values(JpegCase{"Colour", 3, false}, JpegCase{"ColourProgressive", 3, true},
                                           JpegCase{"Grey", 1, false}, JpegCase{"GreyProgressive", 1, true},
                                           JpegCase{"Cmyk", 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageFilesTest, GreyJpegPixelBecomesThreeEqualBytesAndOpaqueAlpha) {
    JpegPicture picture;
    picture.width = 8;
    picture.height = 8;
    picture.components = 1;
    // Every sample is 0x80, so with alpha 0xFF in the top byte every pixel must read 0xFF808080.
    picture.samples.assign(64, 0x80);
    PxImage* image = pxLoadImage(m_files.write("grey.jpg", zv::test::encodeJpeg(picture)).c_str());
    expectLoadedRecord(image, 8, 8);
    for (uint32_t pixel : pictureOf(image)) ASSERT_EQ(pixel, 0xFF808080u);
    release(image, false);
}

TEST_F(ImageFilesTest, JpegSidesUpTo512Load) {
    struct Case {
        int width, height;
        bool loads;
    };
    // Each side may be at most 512; 513 in either direction is refused, while 1 x 1 and 300 x 200
    // load.
    for (Case c : {Case{512, 512, true}, Case{513, 8, false}, Case{8, 513, false}, Case{1, 1, true}, Case{300, 200, true}}) {
        JpegPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.samples.assign(size_t(c.width * c.height * 3), 0x40);
        std::string path = m_files.write("sized.jpg", zv::test::encodeJpeg(picture));
        for (bool shared : {false, true}) {
            PxImage* image = load(path, shared);
            EXPECT_EQ(image != nullptr, c.loads) << c.width << " x " << c.height;
            if (!image) continue;
            expectLoadedRecord(image, c.width, c.height);
            release(image, shared);
        }
        // No block may stay live after any size, whether the file loaded or was refused.
        EXPECT_TRUE(liveBlocks().empty());
    }
}

// ---------------------------------------------------------------------------
// TGA: 32-bit and 24-bit true colour, rows from the top in file order.

TEST_F(ImageFilesTest, TgaPixelsSwapBlueAndRed) {
    struct Case {
        const char* name;
        int bitsPerPixel;
        uint8_t descriptor;
        Bytes filePixel;
        uint32_t loaded;
    };
    // TGA stores B, G, R and then A, and the loader swaps B and R. A 24-bit pixel gets alpha 0xFF.
    // Descriptor 0x28 differs from 0x08 only in bit 5 and expects the same pixels, so that bit
    // does not change the row order.
    const Case cases[] = {
        {"32-bit", 32, 0x08, {0x10, 0x20, 0x30, 0x40}, rgba(0x30, 0x20, 0x10, 0x40)},
        {"32-bit, origin bit set", 32, 0x28, {0x10, 0x20, 0x30, 0x40}, rgba(0x30, 0x20, 0x10, 0x40)},
        {"24-bit", 24, 0x00, {0x10, 0x20, 0x30}, rgba(0x30, 0x20, 0x10, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 5 x 3 pixels: each pixel is the case's pixel plus its index in every
        // byte, so that order and rows show.
        TgaFile tga{5, 3, c.bitsPerPixel, c.descriptor, {}};
        std::vector<uint32_t> expected;
        for (uint8_t i = 0; i < 15; ++i) {
            for (uint8_t byte : c.filePixel) tga.pixels.push_back(uint8_t(byte + i));
            // The index is added to every file byte. In a 24-bit file alpha stays 0xFF, so only
            // the low three bytes grow. For example, pixel 2 of the 32-bit case is 0x40102030 +
            // 0x02020202. Bytes stay below 0x50, so no addition carries into the next byte.
            uint32_t add = c.bitsPerPixel == 32 ? 0x01010101u * i : 0x00010101u * i;
            expected.push_back(c.loaded + add);
        }
        std::string path = m_files.write("picture.tga", zv::test::encodeTga(tga));
        for (bool shared : {false, true}) {
            PxImage* image = load(path, shared);
            expectLoadedRecord(image, 5, 3);
            if (!image) continue;
            EXPECT_TRUE(samePicture(pictureOf(image), expected, 5));
            release(image, shared);
        }
    }
}

TEST_F(ImageFilesTest, ShortTgaKeepsWhatItHasAndZeroesTheRest) {
    // The file announces 4 x 3 = 12 pixels, and only the shared loader is used here.
    for (int bitsPerPixel : {32, 24}) {
        SCOPED_TRACE(bitsPerPixel);
        size_t bytesPerPixel = size_t(bitsPerPixel / 8);
        TgaFile tga{4, 3, bitsPerPixel, 0, {}};
        // Five and a half pixels of the twelve announced.
        tga.pixels.assign(5 * bytesPerPixel + 2, 0x77);
        std::string path = m_files.write("short.tga", zv::test::encodeTga(tga));
        // Dirtied partition memory makes the zeros below come from the loader rather than from
        // fresh memory.
        dirtyLowPartition();
        PxImage* image = load(path, true);
        expectLoadedRecord(image, 4, 3);
        if (!image) continue;
        std::vector<uint32_t> picture = pictureOf(image);
        // The five whole pixels keep their bytes, with alpha 0xFF for 24 bits. The half pixel and
        // everything after it, alpha included, must be 0.
        uint32_t present = bitsPerPixel == 32 ? 0x77777777u : 0xFF777777u;
        for (size_t i = 0; i < picture.size(); ++i) EXPECT_EQ(picture[i], i < 5 ? present : 0u) << "pixel " << i;
        release(image, true);
    }
}

// ---------------------------------------------------------------------------
// Shared images: the record in the caller's block, the pixels in the block
// named without its first character, then in "img_data" once swizzled.

struct NamedFile {
    const char* fileName;
    std::function<Bytes()> make;
};

Bytes smallPng() {
    PngPicture picture;
    picture.width = 20;
    picture.height = 10;
    // RGBA samples; i * 7 masked to a byte makes neighbouring samples differ.
    for (int i = 0; i < 20 * 10 * 4; ++i) picture.samples.push_back(uint16_t(i * 7 & 0xFF));
    return zv::test::encodePng(picture);
}

Bytes smallJpeg() { return zv::test::encodeJpeg(makeBlockPicture(3, false)); }
Bytes progressiveJpeg() { return zv::test::encodeJpeg(makeBlockPicture(3, true)); }
Bytes greyJpeg() { return zv::test::encodeJpeg(makeBlockPicture(1, false)); }
Bytes scanPerComponentJpeg() {
    JpegPicture picture = makeBlockPicture(3, false);
    // The same colour picture encoded with one scan per component.
    picture.scanPerComponent = true;
    return zv::test::encodeJpeg(picture);
}

Bytes interlacedPng() {
    PngPicture picture;
    picture.width = 20;
    picture.height = 10;
    picture.interlaced = true;
    for (int i = 0; i < 20 * 10 * 4; ++i) picture.samples.push_back(uint16_t(i * 11 & 0xFF));
    return zv::test::encodePng(picture);
}

// The IEND chunk: length, type and CRC, no data.
constexpr size_t kPngEndBytes = 12;

Bytes smallTga() {
    // A 20 x 10, 32-bit file whose bytes are all 0x33.
    TgaFile tga{20, 10, 32, 0, Bytes(20 * 10 * 4, 0x33)};
    return zv::test::encodeTga(tga);
}

void PrintTo(const NamedFile& file, std::ostream* out) { *out << file.fileName; }

class SharedBlocksTest : public ImageFilesTest, public ::testing::WithParamInterface<NamedFile> {};

TEST_P(SharedBlocksTest, RecordAndPixelBlocksAreNamedAfterTheCaller) {
    // The file name's extension picks the loader.
    std::string path = m_files.write(GetParam().fileName, GetParam().make());
    // The name "icon" is given to the record block, and "con" to the pixel block.
    PxImage* image = pxLoadSharedImage(path.c_str(), "icon");
    ASSERT_NE(image, nullptr);
    auto blocks = liveBlocks();
    // Exactly two blocks, with the record expected first and the pixels second. Each block's id
    // must be the one stored in the record.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].name, "icon");
    EXPECT_EQ(blocks[0].size, sizeof(PxImage));
    EXPECT_EQ(blocks[0].address, image);
    EXPECT_EQ(blocks[0].id, image->recordBlock);
    EXPECT_EQ(blocks[1].name, "con");
    EXPECT_EQ(blocks[1].size, pixmora::imageBufferBytes(image));
    EXPECT_EQ(blocks[1].address, image->pixels);
    EXPECT_EQ(blocks[1].id, image->pixelBlock);

    PxImage* heap = pxLoadImage(path.c_str());
    ASSERT_NE(heap, nullptr);
    // The shared and heap loads of the same file must hold identical pictures.
    EXPECT_TRUE(samePicture(pictureOf(image), pictureOf(heap), image->width)) << "same pixels as the heap image";
    release(heap, false);

    // After swizzling there are still two blocks, but the pixel block is now "img_data" and its
    // id, address and size are the ones the record holds.
    pxSwizzleSharedImage(image);
    blocks = liveBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(image->swizzled, 1);
    EXPECT_EQ(blocks[0].name, "icon");
    EXPECT_EQ(blocks[1].name, "img_data");
    EXPECT_EQ(blocks[1].id, image->pixelBlock);
    EXPECT_EQ(blocks[1].address, image->pixels);
    EXPECT_EQ(blocks[1].size, pixmora::imageBufferBytes(image));
    release(image, true);
    // Releasing the record and its pixels leaves the partition empty.
    EXPECT_TRUE(liveBlocks().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, SharedBlocksTest,
                         ::testing::Values(NamedFile{"icon.png", smallPng}, NamedFile{"icon.jpg", smallJpeg},
                                           NamedFile{"icon.tga", smallTga}),
                         [](const auto& info) { return std::string(info.param.fileName).substr(5); });

TEST_F(ImageFilesTest, OneCharacterNameGivesAnEmptyPixelBlockName) {
    // Dropping the one character of "x" leaves an empty name for the pixel block.
    PxImage* image = pxLoadSharedImage(m_files.write("x.tga", smallTga()).c_str(), "x");
    ASSERT_NE(image, nullptr);
    auto blocks = liveBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].name, "x");
    EXPECT_EQ(blocks[1].name, "");
    release(image, true);
}

// ---------------------------------------------------------------------------
// Damaged and unsupported files: null, with no block left, no file open and
// nothing leaked on the heap (LeakSanitizer checks at exit).

struct RefusedFile {
    const char* name;
    const char* fileName;
    std::function<Bytes()> make;
};

Bytes cut(Bytes bytes, size_t length) {
    // A length beyond the end keeps the whole file.
    bytes.resize(std::min(length, bytes.size()));
    return bytes;
}

Bytes flip(Bytes bytes, size_t offset) {
    // at() throws on an offset outside the file, so a bad offset fails loudly instead of writing
    // past the bytes.
    bytes.at(offset) ^= 0x5A;
    return bytes;
}

// PNG chunk fields: the IHDR's data lies at 16 (width, then height), its CRC
// at 29.
constexpr size_t kPngWidthOffset = 16, kPngHeightOffset = 20, kPngHeaderCrcOffset = 29;

void putBigEndian32(Bytes& bytes, size_t offset, uint32_t value) {
    // Writes the most significant byte first. For example, 40000 (0x9C40) becomes 00 00 9C 40.
    for (int i = 0; i < 4; ++i) bytes.at(offset + size_t(i)) = uint8_t(value >> (24 - 8 * i));
}

// Recomputes the CRC of the chunk whose type starts at `typeOffset`.
void fixPngCrc(Bytes& bytes, size_t typeOffset) {
    // The big-endian chunk length sits in the four bytes before the type. The CRC covers the type
    // and the data and is stored right after the data. For IHDR, with its type at 12 and length
    // 13, that is 17 bytes checked and the CRC at 29.
    size_t length = size_t(bytes[typeOffset - 4]) << 24 | size_t(bytes[typeOffset - 3]) << 16 |
                    size_t(bytes[typeOffset - 2]) << 8 | bytes[typeOffset - 1];
    uLong crc = crc32(0, bytes.data() + typeOffset, uInt(4 + length));
    putBigEndian32(bytes, typeOffset + 4 + length, uint32_t(crc));
}

Bytes pngWithHeader(uint32_t width, uint32_t height) {
    Bytes bytes = smallPng();
    putBigEndian32(bytes, kPngWidthOffset, width);
    putBigEndian32(bytes, kPngHeightOffset, height);
    // With the CRC recomputed, a refusal can only come from the sizes themselves.
    fixPngCrc(bytes, 12);
    return bytes;
}

size_t pngImageData(const Bytes& bytes) { return zv::test::findBytes(bytes, "IDAT"); }

Bytes pngWithDamagedImageData() {
    Bytes bytes = smallPng();
    // findBytes gives the offset of the IDAT type, so the chunk data begins 4 bytes later.
    size_t data = pngImageData(bytes) + 4;
    // Inverts twenty bytes of the compressed stream and then repairs the CRC, so only the image
    // data is damaged.
    for (size_t i = 10; i < 30; ++i) bytes[data + i] ^= 0xFF;
    fixPngCrc(bytes, data - 4);
    return bytes;
}

Bytes pngWithBadImageDataCrc() {
    Bytes bytes = smallPng();
    size_t type = pngImageData(bytes);
    // Only the low two bytes of the length are read, enough for a chunk shorter than 64 KiB. The
    // CRC starts right after the data, and its first byte is flipped.
    size_t length = size_t(bytes[type - 2]) << 8 | bytes[type - 1];
    return flip(bytes, type + 4 + length);
}

// JPEG markers: the frame header (FF C0, or C2 when progressive) holds the
// height at +5 and the width at +7; the scan's entropy-coded data follows the
// scan header (FF DA and its length).
size_t jpegFrame(const Bytes& bytes) { return zv::test::findBytes(bytes, "\xFF\xC0"); }
size_t jpegScanData(const Bytes& bytes) {
    size_t scan = zv::test::findBytes(bytes, "\xFF\xDA");
    // The scan header length counts its own two bytes. For example, a length of 12 puts the data
    // at the FF DA offset + 14.
    return scan + 2 + (size_t(bytes[scan + 2]) << 8 | bytes[scan + 3]);
}

Bytes jpegWithSize(uint16_t width, uint16_t height) {
    Bytes bytes = smallJpeg();
    size_t frame = jpegFrame(bytes);
    // Both sizes are written big-endian: height at +5 and +6, width at +7 and +8.
    bytes.at(frame + 5) = uint8_t(height >> 8), bytes.at(frame + 6) = uint8_t(height);
    bytes.at(frame + 7) = uint8_t(width >> 8), bytes.at(frame + 8) = uint8_t(width);
    return bytes;
}

// Runs of one-bits (each FF stuffed with 00) are no Huffman code at all.
Bytes jpegWithBadHuffmanData() {
    Bytes bytes = smallJpeg();
    size_t data = jpegScanData(bytes);
    // Twenty FF 00 pairs, starting 4 bytes into the entropy-coded data and covering 40 bytes.
    for (size_t i = 0; i + 1 < 40; i += 2) bytes.at(data + 4 + i) = 0xFF, bytes.at(data + 5 + i) = 0x00;
    return bytes;
}

Bytes jpegCutInScan() {
    Bytes bytes = smallJpeg();
    size_t data = jpegScanData(bytes);
    // Cuts halfway between the start of the scan data and the end of the file.
    return cut(bytes, data + (bytes.size() - data) / 2);
}

// The last scan's header (its FF DA); entropy-coded data never holds FF DA.
size_t jpegLastScan(const Bytes& bytes) {
    size_t last = zv::test::findBytes(bytes, "\xFF\xDA");
    // Each search starts 2 bytes past the last hit, so `last` ends on the final FF DA.
    for (size_t next = last; next != std::string::npos; next = zv::test::findBytes(bytes, "\xFF\xDA", next + 2))
        last = next;
    return last;
}

// Cut halfway through the last scan's data: every scan before it is whole.
Bytes jpegCutInLastScan(Bytes bytes) {
    size_t scan = jpegLastScan(bytes);
    size_t data = scan + 2 + (size_t(bytes[scan + 2]) << 8 | bytes[scan + 3]);
    // The 2 bytes of the FF D9 end marker are left out before halving, so the cut lands in the
    // middle of the scan data itself.
    return cut(bytes, data + (bytes.size() - 2 - data) / 2);
}

Bytes tgaWithHeaderByte(size_t offset, uint8_t value) {
    Bytes bytes = smallTga();
    // Overwrites one byte of the TGA's 18-byte header.
    bytes.at(offset) = value;
    return bytes;
}

Bytes tgaWithSize(uint16_t width, uint16_t height) {
    Bytes bytes = smallTga();
    // Width and height are little-endian 16-bit fields at offsets 12 and 14.
    zv::test::putLittleEndian16(bytes, 12, width);
    zv::test::putLittleEndian16(bytes, 14, height);
    return bytes;
}

// Each entry is a test name, a file name whose extension picks the loader, and a maker for the
// damaged bytes. The cuts stop at the signature, the header and inside the image data.
// PngCutInLastImageDataCrc drops IEND plus two bytes of the last IDAT CRC. The LargerThanMemory
// sizes, 8192 x 8192 x 4 bytes, need 256 MiB. Other entries hold the other format's data, or TGA
// header values the loader does not accept.
const RefusedFile kRefusedFiles[] = {
    {"PngEmpty", "a.png", [] { return Bytes{}; }},
    {"PngCutInSignature", "a.png", [] { return cut(smallPng(), 5); }},
    {"PngCutAfterSignature", "a.png", [] { return cut(smallPng(), 8); }},
    {"PngCutInHeader", "a.png", [] { return cut(smallPng(), 20); }},
    {"PngCutAfterHeader", "a.png", [] { return cut(smallPng(), 33); }},
    {"PngCutInImageData", "a.png", [] { return cut(smallPng(), pngImageData(smallPng()) + 30); }},
    {"PngCutInLastImageDataCrc", "a.png", [] { return cut(smallPng(), smallPng().size() - kPngEndBytes - 2); }},
    {"PngBadEndCrc", "a.png", [] { return flip(smallPng(), smallPng().size() - 1); }},
    {"PngBadHeaderCrc", "a.png", [] { return flip(smallPng(), kPngHeaderCrcOffset + 3); }},
    {"PngBadImageDataCrc", "a.png", pngWithBadImageDataCrc},
    {"PngBadImageData", "a.png", pngWithDamagedImageData},
    {"PngZeroWidth", "a.png", [] { return pngWithHeader(0, 10); }},
    {"PngZeroHeight", "a.png", [] { return pngWithHeader(20, 0); }},
    {"PngWiderThanAnyImage", "a.png", [] { return pngWithHeader(40000, 1); }},
    {"PngLargerThanMemory", "a.png", [] { return pngWithHeader(8192, 8192); }},
    {"PngHoldingJpegData", "a.png", smallJpeg},
    {"JpegEmpty", "a.jpg", [] { return Bytes{}; }},
    {"JpegCutAfterStart", "a.jpg", [] { return cut(smallJpeg(), 2); }},
    {"JpegCutInHeader", "a.jpg", [] { return cut(smallJpeg(), 100); }},
    {"JpegCutAtScan", "a.jpg", [] { return cut(smallJpeg(), jpegScanData(smallJpeg())); }},
    {"JpegCutInScan", "a.jpg", jpegCutInScan},
    {"JpegProgressiveCutBeforeLastScan", "a.jpg", [] { return cut(progressiveJpeg(), jpegLastScan(progressiveJpeg())); }},
    {"JpegProgressiveCutInLastScan", "a.jpg", [] { return jpegCutInLastScan(progressiveJpeg()); }},
    {"JpegScanPerComponentCutBeforeLastScan", "a.jpg",
     [] { return cut(scanPerComponentJpeg(), jpegLastScan(scanPerComponentJpeg())); }},
    {"JpegScanPerComponentCutInLastScan", "a.jpg", [] { return jpegCutInLastScan(scanPerComponentJpeg()); }},
    {"JpegBadHuffmanData", "a.jpg", jpegWithBadHuffmanData},
    {"JpegZeroWidth", "a.jpg", [] { return jpegWithSize(0, kJpegHeight); }},
    {"JpegZeroHeight", "a.jpg", [] { return jpegWithSize(kJpegWidth, 0); }},
    {"JpegWiderThan512", "a.jpg", [] { return jpegWithSize(60000, kJpegHeight); }},
    {"JpegHoldingPngData", "a.jpg", smallPng},
    {"TgaEmpty", "a.tga", [] { return Bytes{}; }},
    {"TgaCutInHeader", "a.tga", [] { return cut(smallTga(), 11); }},
    {"TgaCutInSizes", "a.tga", [] { return cut(smallTga(), 15); }},
    {"TgaZeroWidth", "a.tga", [] { return tgaWithSize(0, 10); }},
    {"TgaZeroHeight", "a.tga", [] { return tgaWithSize(20, 0); }},
    {"TgaWiderThanAnyImage", "a.tga", [] { return tgaWithSize(40000, 1); }},
    {"TgaLargerThanMemory", "a.tga", [] { return tgaWithSize(8192, 8192); }},
    {"TgaRunLengthEncoded", "a.tga", [] { return tgaWithHeaderByte(2, 10); }},
    {"TgaWithIdField", "a.tga", [] { return tgaWithHeaderByte(0, 4); }},
    {"TgaWithColourMap", "a.tga", [] { return tgaWithHeaderByte(1, 1); }},
    {"TgaColourMapped", "a.tga", [] { return tgaWithHeaderByte(2, 1); }},
    {"TgaWithColourMapSpecification", "a.tga", [] { return tgaWithHeaderByte(5, 16); }},
    {"TgaWithXOrigin", "a.tga", [] { return tgaWithHeaderByte(8, 1); }},
    {"TgaWithYOrigin", "a.tga", [] { return tgaWithHeaderByte(11, 1); }},
    {"Tga16Bit", "a.tga", [] { return tgaWithHeaderByte(16, 16); }},
    {"Tga8Bit", "a.tga", [] { return tgaWithHeaderByte(16, 8); }},
};

void PrintTo(const RefusedFile& file, std::ostream* out) { *out << file.name; }

// The largest heap allocation since the last reset, seen through the
// sanitizer's allocation hook. A sanitizer check: only a build with
// AddressSanitizer (the test build, scripts/test) has the hook; other builds
// check the partition's peak alone.
std::atomic<size_t> g_largestAllocation{0};

#if defined(ZORVEL_ASAN)
// The sanitizer runtime's allocation hooks (declared here: GCC ships no header
// for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

// Raises the recorded maximum to `bytes` if it is larger. A failed compare_exchange_weak reloads
// `largest`, so the loop ends once the store succeeds or another thread has stored a value at
// least as large.
void noteAllocation(const volatile void*, size_t bytes) {
    size_t largest = g_largestAllocation.load(std::memory_order_relaxed);
    while (bytes > largest && !g_largestAllocation.compare_exchange_weak(largest, bytes, std::memory_order_relaxed)) {
    }
}
// The hook interface takes an allocation hook and a free hook together; frees are not needed here.
void noteFree(const volatile void*) {}
// Calling this in a static initializer installs the hooks before any test runs; the int only gives
// the call a place to run.
[[maybe_unused]] const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree);
#endif

class RefusedFileTest : public ImageFilesTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedFileTest, GivesNullAndReleasesEverything) {
    constexpr size_t kLargeAllocation = 1u << 20;
    // The file is written before the descriptor count is taken, so the count covers only what the
    // loads leave open.
    std::string path = m_files.write(GetParam().fileName, GetParam().make());
    size_t filesOpen = openFileCount();
    for (bool shared : {false, true}) {
        // Reset before each loader so each one's peak is measured on its own.
        g_largestAllocation = 0;
        PxImage* image = load(path, shared);
        EXPECT_EQ(image, nullptr) << (shared ? "shared" : "heap");
#if defined(ZORVEL_ASAN)
        // A sanitizer check (see g_largestAllocation).
        EXPECT_LT(g_largestAllocation.load(), kLargeAllocation) << "nothing large is allocated for a refused file";
#endif
        // Should a loader return an image anyway, it is released, so the block and file checks
        // below still judge the refusal alone.
        if (image) release(image, shared);
        EXPECT_TRUE(liveBlocks().empty());
        EXPECT_EQ(openFileCount(), filesOpen) << "the file is closed";
        // The partition's peak use must stay below 1 MiB, so a refusal may not allocate the pixel
        // area of a large announced size.
        EXPECT_LT(zv::MemoryPartition::user().peakBytesInUse(), kLargeAllocation);
    }
}

INSTANTIATE_TEST_SUITE_P(DamagedOrUnsupported, RefusedFileTest, ::testing::ValuesIn(kRefusedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Files cut after their picture: a JPEG without its end marker (FF D9) and a
// PNG without its IEND chunk, as a camera or a broken download leaves them,
// load with the pixels of the whole file. Cut anywhere before the picture is
// complete they are refused (see the damaged files above).

struct CutAfterPicture {
    const char* name;
    const char* fileName;
    std::function<Bytes()> make;  // the whole file
    // Removed from the end of the whole file.
    size_t bytesMissing;          // cut from its end
    // Checked against the start of the removed bytes; an empty string skips the check.
    std::string missing;          // what those bytes begin with, if known
};

// JpegWithoutLastByte keeps a lone FF. PngCutInEnd removes only IEND's 4-byte CRC. PngWithoutEnd
// removes IEND whole: its zero length, its type and its CRC.
const CutAfterPicture kCutAfterPicture[] = {
    {"JpegWithoutEndMarker", "a.jpg", smallJpeg, 2, "\xFF\xD9"},
    {"JpegWithoutLastByte", "a.jpg", smallJpeg, 1, "\xD9"},
    {"GreyJpegWithoutEndMarker", "a.jpg", greyJpeg, 2, "\xFF\xD9"},
    {"ProgressiveJpegWithoutEndMarker", "a.jpg", progressiveJpeg, 2, "\xFF\xD9"},
    {"JpegScanPerComponentWithoutEndMarker", "a.jpg", scanPerComponentJpeg, 2, "\xFF\xD9"},
    {"PngWithoutEnd", "a.png", smallPng, kPngEndBytes, std::string("\0\0\0\0IEND", 8)},
    {"PngCutInEnd", "a.png", smallPng, 4, ""},
    {"InterlacedPngWithoutEnd", "a.png", interlacedPng, kPngEndBytes, ""},
};

void PrintTo(const CutAfterPicture& file, std::ostream* out) { *out << file.name; }

class CutAfterPictureTest : public ImageFilesTest, public ::testing::WithParamInterface<CutAfterPicture> {};

TEST_P(CutAfterPictureTest, LoadsThePixelsOfTheWholeFile) {
    const CutAfterPicture& c = GetParam();
    Bytes whole = c.make();
    Bytes cutFile = cut(whole, whole.size() - c.bytesMissing);
    // Confirms the removed tail begins with the expected bytes, so the case really cuts after the
    // picture.
    ASSERT_EQ(std::string(whole.end() - std::ptrdiff_t(c.bytesMissing), whole.end()).substr(0, c.missing.size()),
              c.missing);
    std::string wholePath = m_files.write(std::string("whole-") + c.fileName, whole);
    std::string cutPath = m_files.write(c.fileName, cutFile);
    for (bool shared : {false, true}) {
        // Both images are alive at the same time, so the names "whole" and "img" give their shared
        // blocks distinct names.
        PxImage* expected = load(wholePath, shared, "whole");
        PxImage* image = load(cutPath, shared);
        ASSERT_NE(expected, nullptr);
        // The whole file's image supplies the expected sizes and pixels.
        expectLoadedRecord(image, expected->width, expected->height);
        if (image) {
            EXPECT_TRUE(samePicture(pictureOf(image), pictureOf(expected), expected->width));
            release(image, shared);
        }
        release(expected, shared);
    }
    // Every image of both loaders has been released.
    EXPECT_TRUE(liveBlocks().empty());
}

INSTANTIATE_TEST_SUITE_P(EndMissing, CutAfterPictureTest, ::testing::ValuesIn(kCutAfterPicture),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Swizzling

// A TGA of width x height whose pixel (x, y) is R = x, G = y, B = 0x5A,
// A = 0xC3 (file order B, G, R, A).
std::string writeCoordinateTga(const TemporaryDirectory& files, int width, int height) {
    TgaFile tga{width, height, 32, 0, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (uint8_t byte : {uint8_t(0x5A), uint8_t(y), uint8_t(x), uint8_t(0xC3)}) tga.pixels.push_back(byte);
    return files.write("coordinates.tga", zv::test::encodeTga(tga));
}

TEST(SwizzleBlocksTest, SixteenByEightBufferIsFourBlocksOfEightRows) {
    // 16 x 8 pixels: 64 bytes per row, one block row of four blocks.
    constexpr size_t kRowBytes = 64, kRows = 8;
    // Each byte holds its own offset, so any misplaced byte is identifiable.
    Bytes in(kRowBytes * kRows);
    for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i);
    // 0xEE marks output the swizzle did not write.
    Bytes out(in.size(), 0xEE);
    pixmora::swizzleBlocks(out.data(), in.data(), kRowBytes, kRows);
    // A block is 16 bytes wide and 8 rows high, 128 bytes in all, stored row after row. Blocks
    // follow one another along a row of blocks. So out[128..143] is bytes 16 to 31 of row 0.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 16, in.begin())) << "row 0, bytes 0-15";
    EXPECT_TRUE(std::equal(out.begin() + 16, out.begin() + 32, in.begin() + 64)) << "row 1, bytes 0-15";
    EXPECT_TRUE(std::equal(out.begin() + 128, out.begin() + 144, in.begin() + 16)) << "row 0, bytes 16-31";
    for (size_t block = 0; block < 4; ++block)
        for (size_t r = 0; r < 8; ++r)
            for (size_t b = 0; b < 16; ++b)
                ASSERT_EQ(out[block * 128 + r * 16 + b], in[r * kRowBytes + block * 16 + b]) << block << " " << r << " " << b;
}

TEST(SwizzleBlocksTest, PartialBlocksArePaddedWithZeros) {
    // 2 pixels (8 bytes) x 3 rows: one block, its picture in the top left.
    Bytes in(8 * 3);
    for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i + 1);
    // The output holds one full block, so the 0xEE fill must be overwritten by zeros outside the 8
    // x 3-byte picture.
    Bytes out(128, 0xEE);
    pixmora::swizzleBlocks(out.data(), in.data(), 8, 3);
    for (size_t r = 0; r < 8; ++r)
        for (size_t b = 0; b < 16; ++b) ASSERT_EQ(out[r * 16 + b], r < 3 && b < 8 ? in[r * 8 + b] : 0) << r << " " << b;
}

TEST_F(ImageFilesTest, SwizzledImageHoldsBlocksInOrder) {
    std::string path = writeCoordinateTga(m_files, 16, 8);
    for (bool shared : {false, true}) {
        PxImage* image = load(path, shared);
        ASSERT_NE(image, nullptr);
        // The texture is 16 wide, so the first 128 pixels are the eight whole rows in row order.
        std::vector<uint32_t> linear(image->pixels, image->pixels + 16 * 8);
        shared ? pxSwizzleSharedImage(image) : pxSwizzleImage(image);
        EXPECT_EQ(image->swizzled, 1);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image->pixels) % 16, 0u);
        // A block is 4 pixels wide and 8 rows high, 32 pixels. Pixel i of row r in block b sits at
        // b * 32 + r * 4 + i.
        for (int block = 0; block < 4; ++block)
            for (int r = 0; r < 8; ++r)
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(image->pixels[block * 32 + r * 4 + i], linear[size_t(r * 16 + block * 4 + i)]);
        release(image, shared);
    }
}

TEST_F(ImageFilesTest, SwizzlingTwiceChangesNothing) {
    std::string path = writeCoordinateTga(m_files, 16, 16);
    for (bool shared : {false, true}) {
        PxImage* image = load(path, shared);
        ASSERT_NE(image, nullptr);
        // Both swizzle functions have the same type, so one pointer serves either loader.
        auto swizzle = shared ? pxSwizzleSharedImage : pxSwizzleImage;
        swizzle(image);
        PxImage before = *image;
        // The pixels and the block list are taken after the first swizzle, so the second call is
        // compared against an already swizzled image.
        std::vector<uint32_t> pixels(image->pixels, image->pixels + 16 * 16);
        auto blocks = liveBlocks();
        swizzle(image);
        // The record is compared byte by byte, so any field changed by the second call is caught.
        EXPECT_EQ(std::memcmp(&before, image, sizeof before), 0) << "the record is unchanged";
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image->pixels));
        EXPECT_EQ(liveBlocks().size(), blocks.size());
        release(image, shared);
    }
}

TEST_F(ImageFilesTest, SwizzleWithoutRoomLeavesTheImageAsItWas) {
    // Room for the record and one 64 x 64 pixel block, not for a second.
    zv::test::resetPlatform(24 * 1024);
    // The pixel block of a 64 x 64, 32-bit image is 16384 bytes.
    PxImage* image = load(writeCoordinateTga(m_files, 64, 64), true);
    ASSERT_NE(image, nullptr);
    PxImage before = *image;
    std::vector<uint32_t> pixels = pictureOf(image);
    pxSwizzleSharedImage(image);
    // A failed swizzle must keep the record, the row-order pixels and both blocks as they were.
    EXPECT_EQ(std::memcmp(&before, image, sizeof before), 0);
    EXPECT_TRUE(samePicture(pictureOf(image), pixels, 64));
    EXPECT_EQ(liveBlocks().size(), 2u);
    release(image, true);
}

// Buffers narrower than 4 pixels or lower than 8 rows hold no whole block; the
// swizzled copy is padded to whole blocks, and the GE draws the same picture
// from it as from the row-ordered pixels.
struct SmallSize {
    int width, height;
};

void PrintTo(const SmallSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }

class SmallSwizzleTest : public ImageFilesTest, public ::testing::WithParamInterface<SmallSize> {
protected:
    void SetUp() override {
        ImageFilesTest::SetUp();
        // The GE is initialised after the platform reset in the base SetUp, so it starts on a
        // freshly reset platform.
        geInit();
    }

    // Draws the image's picture 1:1 at the top left of video memory and
    // returns what landed there.
    std::vector<uint32_t> drawn(const PxImage* image) {
        // Drawing goes to offset 0 of video memory, read back with a stride of 512 pixels.
        constexpr uint32_t kTarget = 0;
        auto* target = reinterpret_cast<uint32_t*>(zv::vramBase() + kTarget);
        // Fills 64 rows of 512 pixels with 0x11, so any pixel the sprite misses stands out; the
        // tallest case is 16 rows.
        std::memset(target, 0x11, 512 * 64 * 4);
        // The list is built and run through runScheduled, and geWaitDrawing makes the pixels final
        // before they are read.
        zv::test::runScheduled([&] {
            zv::test::startTexturedList(m_list, kTarget);
            geSetTexture32(image->pixels, image->textureWidth, image->textureWidth, image->textureHeight,
                           image->swizzled != 0);
            // The sprite covers the picture's width x height and maps texels 1:1 to pixels.
            zv::test::emitSprite(0, 0, image->width, image->height, 0, 0, image->width, image->height);
            geListFinish();
            geWaitDrawing();
        });
        std::vector<uint32_t> picture;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) picture.push_back(target[y * 512 + x]);
        return picture;
    }

    // Display list memory, aligned to 16 bytes.
    alignas(16) uint32_t m_list[4096] = {};
};

TEST_P(SmallSwizzleTest, BlitsTheSamePicture) {
    auto [width, height] = GetParam();
    std::string path = writeCoordinateTga(m_files, width, height);
    for (bool shared : {false, true}) {
        PxImage* image = load(path, shared);
        ASSERT_NE(image, nullptr);
        std::vector<uint32_t> picture = pictureOf(image);
        // Drawing the row-order image first shows that the drawing path itself matches pictureOf,
        // so a later difference comes from swizzling.
        ASSERT_TRUE(samePicture(drawn(image), picture, width)) << "row order";
        shared ? pxSwizzleSharedImage(image) : pxSwizzleImage(image);
        ASSERT_EQ(image->swizzled, 1);
        EXPECT_TRUE(samePicture(drawn(image), picture, width)) << (shared ? "shared" : "heap");
        if (shared) {
            auto blocks = liveBlocks();
            ASSERT_EQ(blocks.size(), 2u);
            // The shared pixel block must be exactly the padded swizzled size.
            EXPECT_EQ(blocks[1].size, pixmora::swizzledBufferBytes(image->textureWidth, image->textureHeight));
        }
        release(image, shared);
    }
}

INSTANTIATE_TEST_SUITE_P(NarrowOrLow, SmallSwizzleTest,
                         ::testing::Values(SmallSize{256, 1}, SmallSize{1, 1}, SmallSize{2, 3}, SmallSize{1, 16},
                                           SmallSize{16, 2}, SmallSize{7, 4}, SmallSize{5, 9}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(SwizzledSizeTest, PaddedToWholeBlocks) {
    // Sides are padded to whole 4-pixel by 8-row blocks. 256 x 1 becomes 256 x 8, 8192 bytes; 1 x
    // 1 becomes one 128-byte block; 2 x 16 becomes 4 x 16. Sizes already whole, such as 16 x 8 and
    // 512 x 512, keep their plain size.
    EXPECT_EQ(pixmora::swizzledBufferBytes(256, 1), 256u * 8 * 4);
    EXPECT_EQ(pixmora::swizzledBufferBytes(1, 1), 128u);
    EXPECT_EQ(pixmora::swizzledBufferBytes(2, 16), 4u * 16 * 4);
    EXPECT_EQ(pixmora::swizzledBufferBytes(16, 8), 16u * 8 * 4);
    EXPECT_EQ(pixmora::swizzledBufferBytes(512, 512), 512u * 512 * 4);
}

}  // namespace
