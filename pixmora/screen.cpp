// Screen, frame and GE state: the frame-buffer layout in video memory, the
// screen record, double buffering, clearing, the two texture modes and the
// frame-rate counter.
#include <cstring>
#include <utility>

#include "pixmora/state.h"
#include "platform/GeKit.h"
#include "platform/console/display.h"
#include "platform/console/rtc.h"

namespace pixmora {

// The one library-wide state record, shared by this file's screen, frame and fps functions and by
// the keyboard, which keeps its backdrop here.
State g_state;

namespace {

// 0x88000 bytes is exactly 512 x 272 pixels at 4 bytes each, one full frame at the screen's row
// width.
constexpr uint32_t kFrameBufferBytes = 0x88000;
// Half a frame, 512 x 272 x 2 bytes.
constexpr uint32_t kDepthBufferBytes = 0x44000;
// The depth buffer sits behind a frame of this many rows, whatever the height.
constexpr int kDepthBufferFrameRows = 272;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// Shows a black 480 x 272 screen from video-memory offset 0, from the next frame.
void resetDisplay() {
    sceDisplaySetMode(0, kScreenWidth, kScreenHeight);
    sceDisplaySetFrameBuf(videoAddress(0), kScreenRowPixels, kDisplayPixelFormat8888, kDisplaySyncNextFrame);
    std::memset(videoAddress(0), 0, size_t(kScreenRowPixels) * kScreenHeight * 4);
}

// The video-memory allocator: sizes rounded up to 16 bytes, each reservation
// right behind the previous one.
uint32_t reserveVideoMemory(uint32_t bytes) {
    uint32_t offset = g_state.videoMemoryReserved;
    // The offset handed out is the cursor before it advances; 100 bytes moves the cursor by 112.
    // Nothing releases a reservation; only pxInit sets the cursor back to 0.
    g_state.videoMemoryReserved += (bytes + 15) & ~15u;
    return offset;
}

// Closes the list being built and blocks until the GE has drawn it, so callers return only after
// their state change or clear has taken effect.
int runListAndWait() {
    geListFinish();
    return geWaitDrawing();
}

}  // namespace

uint32_t* videoAddress(uint32_t offset) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(sceGeEdramGetAddr()) + offset);
}

// Shows the black screen as soon as the module starts, before any pxInit.
int moduleStart(uint32_t, void*) {
    resetDisplay();
    return 0;
}

}  // namespace pixmora

using pixmora::g_state;

// The reservations lay out two frames and the depth buffer from offset 0 in that order, and
// pxSetupDisplay must come after pxInitFpsCounter and the screen record, since it writes into
// g_state.screen.
int pxInit(void) {
    pixmora::resetDisplay();
    pxInitFpsCounter();
    // A second pxInit reuses the record; nothing else ever frees it.
    if (!g_state.screen) g_state.screen = new PxScreen{};
    geInit();
    g_state.videoMemoryReserved = 0;
    // Cleared so the pxSetupDisplay call below places the depth buffer again.
    g_state.depthBufferPlaced = false;
    pixmora::reserveVideoMemory(pixmora::kFrameBufferBytes);
    pixmora::reserveVideoMemory(pixmora::kFrameBufferBytes);
    pixmora::reserveVideoMemory(pixmora::kDepthBufferBytes);
    pxSetupDisplay(kScreenWidth, kScreenHeight, pixmora::kScreenRowPixels, pixmora::kFrameBufferB,
                   pixmora::kFrameBufferA);
    g_state.flipParity = 0;
    return 1;
}

// Needs the screen record from pxInit. With width 480, height 272 and stride 512, frameBytes is
// 272 x 512 x 4 = 557056.
int pxSetupDisplay(int width, int height, int stride, uint32_t drawBuffer, uint32_t displayBuffer) {
    PxScreen& screen = *g_state.screen;
    screen.width = int16_t(width);
    screen.height = int16_t(height);
    screen.stride = int16_t(stride);
    screen.halfWidth = int16_t(width / 2);
    screen.halfHeight = int16_t(height / 2);
    screen.frameBytes = height * stride * 4;
    screen.drawBuffer = drawBuffer;
    screen.displayBuffer = displayBuffer;
    g_state.drawOffset = drawBuffer;
    g_state.shownOffset = displayBuffer;

    geListStart(g_state.displayList);
    geSetDrawTarget(drawBuffer, stride);
    // Only the first call after pxInit places the depth buffer: 272 rows of stride x 4 bytes past
    // the draw buffer it was given then.
    if (!g_state.depthBufferPlaced) {
        geSetDepthBuffer(drawBuffer + uint32_t(pixmora::kDepthBufferFrameRows * stride * 4), stride);
        g_state.depthBufferPlaced = true;
    }
    geSetRegion(0, 0, width - 1, height - 1);
    sceDisplaySetMode(0, width, height);
    geSetScissor(0, 0, width - 1, height - 1);
    geSwitch(GeCommand::ScissorTest, true);
    geListAppend(GeCommand::ShadeModel, 1);
    geSwitch(GeCommand::Clipping, true);
    geSetPrimitiveColour(pixmora::kOpaqueWhite);
    geSetTextureFunction(kGeTextureReplace, true);
    geSetTextureFilter(kGeFilterNearest, kGeFilterNearest);
    geSwitch(GeCommand::Texturing, true);
    geSwitch(GeCommand::AlphaTest, true);
    // Texels with alpha 0, such as colour-keyed pixels, fail the test and are never drawn.
    geSetAlphaTest(kGeTestGreater, 0, 0xFF);
    geSwitch(GeCommand::Blending, true);
    geSetBlendFunction(kGeBlendAdd, kGeFactorSourceAlpha, kGeFactorOneMinusSourceAlpha, 0, 0);
    geSetTextureOffset(0, 0);
    pixmora::runListAndWait();

    // The new display buffer is shown from the next frame, not at once.
    sceDisplaySetFrameBuf(pixmora::videoAddress(displayBuffer), stride, kDisplayPixelFormat8888, kDisplaySyncNextFrame);
    return 1;
}

int pxReturnOneA(void) { return 1; }
int pxReturnOneB(void) { return 1; }

int pxSetNearestMode(void) {
    geListStart(g_state.displayList);
    geSetTextureFilter(kGeFilterNearest, kGeFilterNearest);
    geSetTextureFunction(kGeTextureReplace, true);
    geSwitch(GeCommand::DepthTest, false);
    geSetBlendFunction(kGeBlendAdd, kGeFactorSourceAlpha, kGeFactorOneMinusSourceAlpha, 0, 0);
    return pixmora::runListAndWait();
}

int pxSetLinearMode(void) {
    geListStart(g_state.displayList);
    geSetTextureFilter(kGeFilterLinear, kGeFilterLinear);
    // Unlike the nearest mode this leaves the blend function as it was.
    geSetTextureFunction(kGeTextureModulate, false);
    geSetTextureScale(1.0f, 1.0f);
    geSwitch(GeCommand::DepthTest, true);
    return pixmora::runListAndWait();
}

void pxSetClearColor(uint32_t colour) { g_state.clearColour = colour; }

int pxClearScreen(void) {
    geListStart(g_state.displayList);
    // The stored colour is sent to the GE on every clear, so pxSetClearColor needs no list of its
    // own.
    geSetClearColour(g_state.clearColour);
    geClear(kGeClearColour);
    return pixmora::runListAndWait();
}

uint32_t pxFlip(void) {
    g_state.flipParity ^= 1;
    // The buffer just drawn becomes the shown one and the old shown one is drawn into next; the
    // returned offset is the new draw buffer.
    std::swap(g_state.drawOffset, g_state.shownOffset);
    geSetFrameBufferForNextList(g_state.drawOffset);
    // Switches immediately, with no wait for the vertical blank; callers that want a clean switch
    // wait for it first, as the keyboard loop does.
    sceDisplaySetFrameBuf(pixmora::videoAddress(g_state.shownOffset), g_state.screen->stride, kDisplayPixelFormat8888,
                          kDisplaySyncImmediate);
    return g_state.drawOffset;
}

void pxInitFpsCounter(void) { g_state.fps.ticksPerSecond = sceRtcGetTickResolution(); }

int pxUpdateFps(void) {
    pixmora::FpsCounter& fps = g_state.fps;
    ++fps.framesSinceUpdate;
    uint64_t now = 0;
    sceRtcGetCurrentTick(&now);
    // Integer division: 1500000 ticks at 1000000 per second publishes, 999999 does not.
    // ticksPerSecond must already be set by pxInitFpsCounter.
    if ((now - fps.lastUpdateTick) / fps.ticksPerSecond >= 1) {
        fps.lastUpdateTick = now;
        fps.publishedRate = fps.framesSinceUpdate;
        fps.framesSinceUpdate = 0;
    }
    return int(fps.publishedRate);
}

// These read the record pxInit makes and need it to exist.
int pxGetScreenWidth(void) { return g_state.screen->width; }
int pxGetScreenHeight(void) { return g_state.screen->height; }
int pxGetStride(void) { return g_state.screen->stride; }
int pxGetFrameBytes(void) { return g_state.screen->frameBytes; }
PxScreen* pxGetScreen(void) { return g_state.screen; }
uint32_t* pxGetDisplayList(void) { return g_state.displayList; }
