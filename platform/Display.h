#pragma once
// Video memory and the display controller of the host build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/console/display.h"

namespace zv {

constexpr size_t kVramBytes = 2u * 1024 * 1024;

// The 2 MiB video memory array. Its address never changes.
uint8_t* vramBase();
bool isInsideVram(const void* address, size_t bytes);

// A copy of what the display shows: 480 x 272 pixels 0xAABBGGRR, row after row.
struct Frame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kScreenWidth * kScreenHeight, 0);
    uint32_t at(int x, int y) const { return pixels[y * kScreenWidth + x]; }
    bool operator==(const Frame&) const = default;
};

class Display {
public:
    static Display& instance();

    void setMode(int width, int height);
    int setFrameBuffer(const void* frame, int bufferWidth, int pixelFormat, int sync);
    // Called by the scheduler at every vertical blank: a buffer set for the
    // next frame becomes the shown one.
    void onVblank();
    // Blanks the screen while `blanked` (the console suspended).
    void setBlanked(bool blanked) { m_blanked = blanked; }

    // What the display shows now. Rows outside video memory read as black.
    Frame capture() const;
    const void* shownBuffer() const { return m_shown; }
    int shownBufferWidth() const { return m_shownWidth; }

    void reset();

private:
    const void* m_shown = nullptr;
    int m_shownWidth = 512;
    const void* m_pending = nullptr;
    int m_pendingWidth = 512;
    bool m_hasPending = false;
    bool m_blanked = false;
    int m_modeWidth = kScreenWidth;
    int m_modeHeight = kScreenHeight;
};

// Writes a frame as an 8-bit RGB PNG (the display shows no alpha). Fails
// with a message naming the file.
Result<void> writeFramePng(const Frame& frame, const std::string& path);

}  // namespace zv
