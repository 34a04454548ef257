// JPEG files through libjpeg, one scanline at a time, straight into the
// image's rows as R, G, B, 255.
#include <cstddef>
#include <cstdio>
// libjpeg's headers need FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>

#include "pixmora/imagefiles.h"

namespace pixmora {

namespace {

// The largest width or height accepted; 512 itself loads.
constexpr JDIMENSION kMaxJpegSide = 512;
// A sound progressive file has about ten scans. Each scan walks the whole
// picture, so a file with thousands of tiny scans is built to burn time; it
// is refused past this many.
constexpr int kMaxJpegScans = 1000;
constexpr int kBytesPerPixel = 4;

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg sees only this part
    std::jmp_buf jump;
    // The file ended before its end marker: libjpeg then behaves as if the
    // marker were there (see completeDespiteEarlyEnd).
    bool endedEarly;
    // Components that appeared in a scan, one bit each (by component index).
    unsigned componentsScanned;
};

struct JpegDecoder {
    std::FILE* file = nullptr;
    jpeg_decompress_struct info{};  // zeroed: destroying it before creation does nothing
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
};

// A damaged file must not end the process or print anything. libjpeg's
// errors jump back to decodeJpeg, which reports failure; the loader then
// releases what it took.
[[noreturn]] void failJpeg(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// libjpeg reports corrupt entropy data (bad Huffman codes, a scan that runs
// out of data, a marker in the middle of a scan) only as warnings and goes on
// with grey blocks. Such a picture is damaged: it fails the load like an
// error. The warnings about metadata alone leave the pixels intact and are
// ignored. A file that ends early is noted, not failed (see
// completeDespiteEarlyEnd): when it ends inside a scan, the scan runs out of
// data and that warning fails the load.
bool damagesPixels(int messageCode) {
    switch (messageCode) {
    case JWRN_ADOBE_XFORM:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
    case JWRN_EXTRANEOUS_DATA:  // stray bytes between segments, after the scan data ended
        return false;
    default:
        return true;
    }
}

void onJpegMessage(j_common_ptr info, int level) {
    bool warning = level < 0;
    if (!warning) return;
    if (info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegErrors*>(info->err)->endedEarly = true;
    else if (damagesPixels(info->err->msg_code)) failJpeg(info);
}

void onJpegOutput(j_common_ptr) {}

// Called before every step of input while a file with several scans is read
// in, and before every scanline handed out: the scan being read is the
// current one.
void onJpegProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxJpegScans) failJpeg(info);
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    for (int i = 0; i < decompress->comps_in_scan; ++i)
        errors->componentsScanned |= 1u << decompress->cur_comp_info[i]->component_index;
}

// A file whose end marker is missing (a camera or a download that dropped the
// last two bytes) decodes fully with libjpeg's standard handling, which
// supplies the marker. It loads when nothing but the marker was missing: no
// scan ran out of data (that fails the load at once, see damagesPixels),
// every component of the frame had its scan, and in a progressive file every
// coefficient of every component arrived at full precision, so that no later
// scan was cut off. A progressive file whose encoder left coefficients out on
// purpose is then refused too, as it was before; with its end marker it loads.
bool completeDespiteEarlyEnd(const jpeg_decompress_struct& info, const JpegErrors& errors) {
    if (!errors.endedEarly) return true;
    for (int c = 0; c < info.num_components; ++c)
        if (!(errors.componentsScanned & (1u << c))) return false;
    if (!info.progressive_mode) return true;
    for (int c = 0; c < info.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (info.coef_bits[c][k] != 0) return false;
    return true;
}

void installErrorHandling(JpegDecoder& decoder) {
    decoder.info.err = jpeg_std_error(&decoder.errors.manager);
    decoder.errors.manager.error_exit = failJpeg;
    decoder.errors.manager.emit_message = onJpegMessage;
    decoder.errors.manager.output_message = onJpegOutput;
    decoder.progress.progress_monitor = onJpegProgress;
}

bool isCmyk(J_COLOR_SPACE space) { return space == JCS_CMYK || space == JCS_YCCK; }

// CMYK files are converted rather than refused: print workflows save them and
// a wallpaper may well be one. They store the inks inverted (255 is no ink),
// as Adobe's tools write them, which is how every such file in circulation is
// written; the colour is then each of C, M, Y times K. The row holds C, M, Y,
// K per pixel and becomes R, G, B, 255 in place.
void convertCmykRow(JSAMPLE* row, JDIMENSION width) {
    auto times = [](unsigned a, unsigned b) { return JSAMPLE((a * b + 127) / 255); };
    for (JDIMENSION x = 0; x < width; ++x, row += kBytesPerPixel) {
        unsigned k = row[3];
        row[0] = times(row[0], k);
        row[1] = times(row[1], k);
        row[2] = times(row[2], k);
        row[3] = 0xFF;
    }
}

// Colour and grey files decode straight to R, G, B, 255 (grey g becomes
// g, g, g, 255), CMYK files to C, M, Y, K converted per row.
void requestRgbaPixels(jpeg_decompress_struct& info) {
    info.out_color_space = isCmyk(info.jpeg_color_space) ? JCS_CMYK : JCS_EXT_RGBA;
}

// The whole decode; libjpeg errors leave it by a jump (see decodeJpeg), so it
// holds nothing that needs cleaning up.
bool readJpegInto(JpegDecoder& decoder, ImageLoad& load) {
    jpeg_decompress_struct& info = decoder.info;
    jpeg_create_decompress(&info);
    info.progress = &decoder.progress;
    jpeg_stdio_src(&info, decoder.file);
    jpeg_read_header(&info, TRUE);
    // The size limit is tested on the header, before decompression starts:
    // starting allocates for the whole picture (all of it for a progressive
    // file), and no scaling is requested, so the output has these sizes.
    if (info.image_width > kMaxJpegSide || info.image_height > kMaxJpegSide) return false;
    requestRgbaPixels(info);
    jpeg_start_decompress(&info);
    if (info.output_components != kBytesPerPixel) return false;
    if (!takeImageRecord(load) || !takeImagePixels(load, int(info.output_width), int(info.output_height)))
        return false;
    bool cmyk = info.out_color_space == JCS_CMYK;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(imageRow(load.image, int(info.output_scanline)));
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) convertCmykRow(row, info.output_width);
    }
    // Checked before finishing: finishing releases what tells which
    // coefficients arrived. A file with one scan meets its early end only
    // here, looking for the end marker, after the last scanline.
    if (!completeDespiteEarlyEnd(info, decoder.errors)) return false;
    jpeg_finish_decompress(&info);
    return true;
}

bool decodeJpeg(JpegDecoder& decoder, ImageLoad& load) {
    if (setjmp(decoder.errors.jump)) return false;
    return readJpegInto(decoder, load);
}

}  // namespace

// The record is taken once decompression has started.
PxImage* loadJpegFile(const char* path, bool shared, const char* name) {
    ImageLoad load{shared, name};
    JpegDecoder decoder;
    installErrorHandling(decoder);
    decoder.file = std::fopen(path, "rb");
    bool loaded = decoder.file && decodeJpeg(decoder, load);
    jpeg_destroy_decompress(&decoder.info);
    if (decoder.file) std::fclose(decoder.file);
    return loaded ? load.image : abandonImageLoad(load);
}

}  // namespace pixmora
