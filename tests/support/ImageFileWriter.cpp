/*
 * Encodes small test pictures into in-memory PNG, JPEG and TGA bytes, with helpers for patching,
 * searching, saving and loading byte buffers. For PNG, encodePng points libpng's output at a Bytes
 * vector through appendToBytes. writePngChunks then sets the header, the optional palette and
 * transparency chunks, packs every row with packPngRow and writes them all at once. For JPEG,
 * libjpeg compresses into its own malloc'd memory buffer, which is copied into Bytes and then
 * freed. The TGA header is built by hand, with putLittleEndian16 writing its 16-bit fields.
 */
#include "support/ImageFileWriter.h"

#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace zv::test {

namespace {

constexpr uint8_t kTgaTrueColour = 2;
constexpr size_t kTgaHeaderBytes = 18;

// libpng's write callback: png_get_io_ptr returns the Bytes pointer given to png_set_write_fn, and
// each piece libpng produces is appended to it.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output is a vector in memory, so a flush has nothing to do.
void flushNothing(png_structp) {}

// One row of samples packed at the picture's bit depth: sub-byte samples
// from the most significant bit, 16-bit samples big endian.
Bytes packPngRow(const PngPicture& picture, int y) {
    // Uses pngChannels, which throws on an unknown colour type. Example: 3 pixels of grey at depth
    // 2 gives 3 samples, 6 bits, and one byte per row.
    size_t perRow = size_t(picture.width) * size_t(pngChannels(picture.colourType));
    const uint16_t* samples = picture.samples.data() + size_t(y) * perRow;
    int depth = picture.bitDepth;
    // Rounds the bit count up to whole bytes. The bytes start at zero so the sub-byte samples can
    // be ORed in.
    Bytes row((perRow * size_t(depth) + 7) / 8, 0);
    for (size_t i = 0; i < perRow; ++i) {
        if (depth == 16) {
            row[2 * i] = uint8_t(samples[i] >> 8);
            row[2 * i + 1] = uint8_t(samples[i]);
        } else {
            size_t bit = i * size_t(depth);
            // Example at depth 2: sample 5 starts at bit 10, so it lands in byte 1 shifted left by
            // 8 - 2 - 2 = 4, which fills that byte's second-highest pair of bits.
            row[bit / 8] |= uint8_t(samples[i] << (8 - depth - int(bit % 8)));
        }
    }
    return row;
}

void writePngChunks(png_structp png, png_infop info, const PngPicture& picture) {
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.bitDepth,
                 picture.colourType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& entry : picture.palette) palette.push_back({entry[0], entry[1], entry[2]});
    // A PLTE chunk is written only when a palette is given.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), int(picture.paletteAlpha.size()), nullptr);
    if (picture.transparentColour) {
        const auto& colour = *picture.transparentColour;
        png_color_16 value{};
        // The grey field and red both take the first entry: libpng uses gray for grey colour types
        // and red, green, blue for RGB.
        value.gray = colour[0];
        value.red = colour[0], value.green = colour[1], value.blue = colour[2];
        png_set_tRNS(png, info, nullptr, 0, &value);
    }
    // The header and ancillary chunks must be written before any image rows.
    png_write_info(png, info);
    std::vector<Bytes> rows;
    std::vector<png_bytep> rowPointers;
    // Every row is packed before any pointer is taken, and png_write_image receives the whole
    // image at once. This lets libpng make the Adam7 passes itself when the picture is interlaced.
    for (int y = 0; y < picture.height; ++y) rows.push_back(packPngRow(picture, y));
    for (Bytes& row : rows) rowPointers.push_back(row.data());
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
}

}  // namespace

int pngChannels(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: throw std::invalid_argument("unknown PNG colour type");
    }
}

Bytes encodePng(const PngPicture& picture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error recovery: libpng aborts on a picture it cannot write, a fault
    // of the test that built it.
    png_set_write_fn(png, &out, appendToBytes, flushNothing);
    writePngChunks(png, info, picture);
    // Frees both libpng structs; the encoded bytes are already in out.
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes encodeJpeg(const JpegPicture& picture) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg's standard error manager ends the process on a fatal error, so there is no recovery
    // here either.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows buffer itself and sets buffer and size when compression
    // finishes.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.input_components = picture.components;
    // The component count picks the colour space: 1 is grey, 4 is CMYK, and any other count is
    // treated as RGB.
    info.in_color_space = picture.components == 1 ? JCS_GRAYSCALE : picture.components == 4 ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must come after it; quality and sampling
    // changes must come after the defaults.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, picture.quality, TRUE);
    // Setting luma's sampling factors to 1, like the chroma components, gives 4:4:4 instead of the
    // default 2x2 luma.
    if (picture.fullChroma && picture.components == 3) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (picture.progressive) jpeg_simple_progression(&info);
    std::vector<jpeg_scan_info> scans;
    if (picture.scanPerComponent) {
        // Each scan covers one component, all coefficients 0 to 63, with no successive
        // approximation. scans stays alive until compression ends, because libjpeg keeps only the
        // pointer.
        for (int c = 0; c < info.num_components; ++c) scans.push_back({1, {c, 0, 0, 0}, 0, 63, 0, 0});
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    size_t rowBytes = size_t(picture.width) * size_t(picture.components);
    while (info.next_scanline < info.image_height) {
        // libjpeg's API takes non-const rows, but the rows are only read. next_scanline advances
        // by one with each write.
        auto* row = const_cast<JSAMPLE*>(picture.samples.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copies libjpeg's malloc'd buffer out, so std::free must release it.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes encodeTga(const TgaFile& file) {
    // 18 zeroed header bytes: no image ID and no colour map. The image type sits at byte 2, width
    // and height at bytes 12 and 14, depth at 16 and the descriptor at 17.
    Bytes out(kTgaHeaderBytes, 0);
    out[2] = kTgaTrueColour;
    putLittleEndian16(out, 12, uint16_t(file.width));
    putLittleEndian16(out, 14, uint16_t(file.height));
    out[16] = uint8_t(file.bitsPerPixel);
    out[17] = file.descriptor;
    // Pixel bytes are appended unchecked, so a test can build a file whose size does not match its
    // header.
    out.insert(out.end(), file.pixels.begin(), file.pixels.end());
    return out;
}

void putLittleEndian16(Bytes& bytes, size_t offset, uint16_t value) {
    // at() throws std::out_of_range when offset + 1 is past the end.
    bytes.at(offset) = uint8_t(value);
    bytes.at(offset + 1) = uint8_t(value >> 8);
}

size_t findBytes(const Bytes& bytes, const std::string& pattern, size_t from) {
    // from is clamped to the size, so a start past the end returns npos, even for an empty
    // pattern.
    auto begin = bytes.begin() + std::ptrdiff_t(std::min(from, bytes.size()));
    auto found = std::search(begin, bytes.end(), pattern.begin(), pattern.end(),
                             [](uint8_t a, char b) { return a == uint8_t(b); });
    return found == bytes.end() ? std::string::npos : size_t(found - bytes.begin());
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also fails the write, so either failure throws.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // istreambuf_iterator reads every byte unformatted, without skipping whitespace.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zv::test
