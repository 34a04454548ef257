#pragma once
// The console's display controller and video memory.
#include <cstdint>

extern "C" {

enum DisplayPixelFormat {
    kDisplayPixelFormat565 = 0,
    kDisplayPixelFormat5551 = 1,
    kDisplayPixelFormat4444 = 2,
    kDisplayPixelFormat8888 = 3,  // the only format the host display shows
};

enum DisplaySync {
    kDisplaySyncImmediate = 0,  // switch the shown buffer at once
    kDisplaySyncNextFrame = 1,  // switch at the next vertical blank
};

// Base of the 2 MiB of video memory as the CPU and the GE see it.
void* sceGeEdramGetAddr(void);
// Size of video memory in bytes.
uint32_t sceGeEdramGetSize(void);

// Mode 0 is the LCD; width and height of the picture. Returns 0.
int sceDisplaySetMode(int mode, int width, int height);
// Shows `frame` (inside video memory, or null for a blank screen) with rows of
// `bufferWidth` pixels. Returns 0, or a negative value for a frame outside
// video memory or an unknown format.
int sceDisplaySetFrameBuf(const void* frame, int bufferWidth, int pixelFormat, int sync);
// Blocks until the start of the next vertical blank. Returns 0.
int sceDisplayWaitVblankStart(void);
}

// The console's screen: 480 x 272 pixels, (0, 0) at the top left.
inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 272;
