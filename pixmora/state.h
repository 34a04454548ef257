#pragma once
// Pixmora's module-wide state, in one place. Everything here is process-wide
// and unlocked: only one thread uses the GE at a time, and callers of the text
// functions take turns (see the export header).
#include <cstdint>

#include "pixmora.h"
#include "platform/console/display.h"

struct FT_LibraryRec_;

namespace pixmora {

constexpr int kDisplayListWords = 262144;  // 1 MiB

struct FpsCounter {
    uint32_t framesSinceUpdate = 0;
    uint32_t publishedRate = 0;
    uint64_t lastUpdateTick = 0;
    uint32_t ticksPerSecond = 0;
};

struct State {
    PxScreen* screen = nullptr;
    int flipParity = 0;           // 0 after pxInit; toggled by every pxFlip
    uint32_t drawOffset = 0;      // video-memory offset the GE draws into now
    uint32_t shownOffset = 0;     // video-memory offset the display shows now
    bool depthBufferPlaced = false;
    uint32_t videoMemoryReserved = 0;  // end of the last video-memory reservation
    uint32_t clearColour = 0;
    FpsCounter fps;

    uint8_t textColour[4] = {};        // colour bytes of the text being drawn
    FT_LibraryRec_* fontLibrary = nullptr;  // FreeType instance new fonts open in
    PxImage* keyboardBackdrop = nullptr;

    alignas(16) uint32_t displayList[kDisplayListWords] = {};
};

extern State g_state;

// The screen as pxInit sets it up: the console's visible 480 x 272 pixels
// (kScreenWidth, kScreenHeight) with this many pixels between the starts of
// two frame-buffer rows. Functions that draw on a bare surface pointer assume
// this layout.
constexpr int kScreenRowPixels = 512;

// Offsets of the two frame buffers as pxInit lays them out.
constexpr uint32_t kFrameBufferA = 0;
constexpr uint32_t kFrameBufferB = 0x88000;
constexpr uint32_t kDepthBuffer = 0x110000;

// The CPU's address of a video-memory offset.
uint32_t* videoAddress(uint32_t offset);

// The module's start entry: resets the display and returns 0.
int moduleStart(uint32_t argumentLength, void* argument);

}  // namespace pixmora
