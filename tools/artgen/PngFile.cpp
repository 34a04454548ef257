/*
 * Writes an image as a PNG through libpng. writePngFile opens the file, converts the image to
 * 8-bit RGBA bytes with the chosen dither and points one row pointer at each scanline of that
 * buffer. A PngWriteSession then holds libpng's structures while writeRows sets the header and
 * streams the rows. The unique_ptr closes the file on every return.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Owns libpng's write and info structures for the length of one write.
class PngWriteSession {
public:
    PngWriteSession()
        : m_png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr))
        , m_info(m_png ? png_create_info_struct(m_png) : nullptr)
    {
    }
    ~PngWriteSession() { png_destroy_write_struct(&m_png, &m_info); }
    PngWriteSession(const PngWriteSession&) = delete;
    PngWriteSession& operator=(const PngWriteSession&) = delete;

    bool valid() const { return m_png && m_info; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png;
    png_infop m_info;
};

// libpng reports errors by longjmp, so this function keeps no object with a
// destructor between setjmp and the calls that may jump.
bool writeRows(PngWriteSession& session, std::FILE* file, const Image& image, png_bytepp rows)
{
    // setjmp returns nonzero when libpng jumps back after an error, so a failure in any call below
    // comes out here as false.
    if (setjmp(png_jmpbuf(session.png())))
        return false;
    png_init_io(session.png(), file);
    png_set_IHDR(session.png(), session.info(), static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(session.png(), 9);
    png_write_info(session.png(), session.info());
    png_write_image(session.png(), rows);
    png_write_end(session.png(), nullptr);
    return true;
}

}

std::string writePngFile(const std::filesystem::path& path, const Image& image, Dither dither)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return "cannot create " + path.string();

    std::vector<std::uint8_t> bytes = image.toRgba8(dither);
    // Each pixel takes four bytes, so row y starts y strides into the buffer; a 100-wide image
    // puts its rows 400 bytes apart.
    std::size_t const stride = static_cast<std::size_t>(image.width()) * 4;
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.height(); ++y)
        rows.push_back(bytes.data() + static_cast<std::size_t>(y) * stride);

    PngWriteSession session;
    // A session that failed to allocate and a write that failed give the same message. Any partly
    // written file stays on disk.
    if (!session.valid() || !writeRows(session, file.get(), image, rows.data()))
        return "cannot write PNG data to " + path.string();
    return {};
}
