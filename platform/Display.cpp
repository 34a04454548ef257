/*
 * Emulates video memory as one static, 64-byte-aligned 2 MiB array, plus a display controller
 * singleton that records which buffer is shown. The console-style entry points below first call
 * the scheduler's platformCall, then forward to that singleton. A buffer set with immediate sync
 * is shown at once; with any other sync it waits as pending until onVblank promotes it. capture
 * copies the shown buffer into a Frame, and writeFramePng encodes a Frame with libpng.
 */
#include "platform/Display.h"

#include <png.h>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Scheduler.h"
#include "platform/console/display.h"

namespace zv {

namespace {

alignas(64) uint8_t g_vram[kVramBytes];

}  // namespace

uint8_t* vramBase() { return g_vram; }

bool isInsideVram(const void* address, size_t bytes) {
    auto start = reinterpret_cast<uintptr_t>(address);
    auto base = reinterpret_cast<uintptr_t>(g_vram);
    // Checking bytes <= kVramBytes first lets the end test subtract instead of adding, so start +
    // bytes never has to be formed. With bytes 4, the last word of the array passes, while 4 bytes
    // starting at its last 2 bytes fail.
    return start >= base && bytes <= kVramBytes && start - base <= kVramBytes - bytes;
}

Display& Display::instance() {
    static Display display;
    return display;
}

// Restores the defaults: no shown or pending buffer, widths of 512, not blanked, mode 480 x 272.
void Display::reset() { *this = Display(); }

void Display::setMode(int width, int height) {
    m_modeWidth = width;
    m_modeHeight = height;
}

int Display::setFrameBuffer(const void* frame, int bufferWidth, int pixelFormat, int sync) {
    // A null frame passes these checks and shows nothing, since capture then returns black. A
    // non-null frame needs only its first pixel inside video memory.
    if (pixelFormat != kDisplayPixelFormat8888 || bufferWidth <= 0) return -1;
    if (frame && !isInsideVram(frame, 4)) return -1;
    // Immediate sync also discards a buffer that was waiting for the vblank. Any other sync value
    // replaces an earlier pending buffer.
    if (sync == kDisplaySyncImmediate) {
        m_shown = frame;
        m_shownWidth = bufferWidth;
        m_hasPending = false;
    } else {
        m_pending = frame;
        m_pendingWidth = bufferWidth;
        m_hasPending = true;
    }
    return 0;
}

void Display::onVblank() {
    if (!m_hasPending) return;
    m_shown = m_pending;
    m_shownWidth = m_pendingWidth;
    m_hasPending = false;
}

Frame Display::capture() const {
    Frame frame;
    if (!m_shown || m_blanked) return frame;
    auto base = static_cast<const uint8_t*>(m_shown);
    // Clamping keeps the copy inside the Frame. Rows and columns beyond the mode stay zero.
    int width = std::min(m_modeWidth, kScreenWidth);
    int height = std::min(m_modeHeight, kScreenHeight);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = base + size_t(y) * m_shownWidth * 4;
        // Copying stops at the first row that leaves video memory. With width 512 and a buffer 1.5
        // MiB in, rows are 2048 bytes apart: row 255 still fits, row 256 starts at the array's
        // end, so rows 256-271 stay black.
        if (!isInsideVram(row, size_t(width) * 4)) break;
        std::memcpy(&frame.pixels[size_t(y) * kScreenWidth], row, size_t(width) * 4);
    }
    return frame;
}

Result<void> writeFramePng(const Frame& frame, const std::string& path) {
    // The deleter closes the file on every return, including the error returns after libpng fails.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return Error{"cannot write " + path + ": " + std::strerror(errno)};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng long-jumps back here on any encoding error. png_destroy_write_struct accepts the null
    // struct pointers of a failed creation.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Error{"cannot encode " + path};
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The display does not show the alpha byte, so the file has none.
    std::vector<uint8_t> row(kScreenWidth * 3);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            uint32_t pixel = frame.at(x, y);
            // Pixels are 0xAABBGGRR, so 0xFF336699 becomes red 0x99, green 0x66, blue 0x33.
            row[x * 3 + 0] = pixel & 0xFF;
            row[x * 3 + 1] = (pixel >> 8) & 0xFF;
            row[x * 3 + 2] = (pixel >> 16) & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return {};
}

}  // namespace zv

extern "C" {

void* sceGeEdramGetAddr(void) {
    zv::Scheduler::instance().platformCall();
    return zv::vramBase();
}

uint32_t sceGeEdramGetSize(void) {
    zv::Scheduler::instance().platformCall();
    return zv::kVramBytes;
}

// The first argument is ignored, and the call always succeeds.
int sceDisplaySetMode(int, int width, int height) {
    zv::Scheduler::instance().platformCall();
    zv::Display::instance().setMode(width, height);
    return 0;
}

int sceDisplaySetFrameBuf(const void* frame, int bufferWidth, int pixelFormat, int sync) {
    zv::Scheduler::instance().platformCall();
    return zv::Display::instance().setFrameBuffer(frame, bufferWidth, pixelFormat, sync);
}

int sceDisplayWaitVblankStart(void) {
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    // The scheduler's check, named after this call, comes before the wait that blocks the caller
    // until the next vblank.
    scheduler.requireScheduledThread("sceDisplayWaitVblankStart");
    scheduler.platformCall();
    scheduler.waitForVblank(zv::WaitReason::Vblank);
    return 0;
}
}
