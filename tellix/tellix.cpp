// Tellix, the terminal window: opens a window through the shell and runs a
// text console in it, the prompt "zorvel@" + user name + ">" with a blinking
// underscore after it. It takes no input.
//
// The console draws straight into the window's canvas on this module's
// thread. The shell rebuilds a window (maximise, restore) on its own thread
// and replaces the frame the canvas views; it says so through the rebuilt
// flag. So the terminal takes the flag after every blocking call and before
// it writes, and takes the canvas again after every rebuild: it never writes
// into a frame the shell has replaced. Between two platform calls nothing
// else runs, so a flag found clear stays clear until the next blocking call.
#include <cstdio>

#include "console.h"
#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "platform/console/moduledefinition.h"
#include "platform/console/threads.h"

namespace {

// The window the terminal asks the shell for: its content size, and a
// minimise and a maximise button (flags 0x11).
constexpr char kWindowTitle[] = "Terminal";
constexpr int kWindowWidth = 256;
constexpr int kWindowHeight = 128;
constexpr int kWindowFlags = kOvWindowMinimizeButton | kOvWindowMaximizeButton;

// The console's text and the cursor's blinking.
constexpr char kPromptFormat[] = "zorvel@%s>";
constexpr char kCursorShown = '_';
constexpr char kCursorHidden = ' ';
constexpr uint32_t kBlinkPhaseMicroseconds = 200000;
constexpr uint32_t kRestartPauseMicroseconds = 5000;

constexpr int kMainThreadPriority = 32;
constexpr int kMainThreadStack = 256 * 1024;

// Why the cursor stopped blinking.
enum class BlinkEnd { WindowRebuilt, CloseRequested };

// Everything the terminal keeps besides its console.
struct Tellix {
    int window = -1;  // the shell's slot index
};

Tellix g_tellix;

// A close request wins over a rebuild: the window goes either way.
BlinkEnd blinkCursor(int window) {
    bool underscore = true;
    for (;;) {
        if (ovTakeCloseRequest(window)) return BlinkEnd::CloseRequested;
        if (ovTakeRebuiltFlag(window)) return BlinkEnd::WindowRebuilt;
        txPrintf("%c", underscore ? kCursorShown : kCursorHidden);
        txSetCursor(txCursorX() - 1, txCursorY());
        sceKernelDelayThread(kBlinkPhaseMicroseconds);
        underscore = !underscore;
    }
}

// The rebuilt flag is taken before the canvas is read: whatever rebuild came
// before is then already in the canvas record, and the console that follows
// draws into the current frame. A window without a canvas (the shell could
// not allocate one) gets an empty console, which draws nothing.
void startConsoleOnCanvas(int window) {
    ovTakeRebuiltFlag(window);
    const PxImage* canvas = ovGetWindowCanvas(window);
    if (!canvas) {
        txSetConsoleSize(0, 0, 0);
        return;
    }
    txSetConsoleSize(canvas->width, canvas->height, canvas->textureWidth);
    txStartConsole(canvas->pixels);
}

int tellixMain(uint32_t, void*) {
    Tellix& tellix = g_tellix;
    // Open the window. The shell has three slots; without a free one there is
    // nothing to show, and the thread ends.
    tellix.window = ovCreateWindow(sceKernelGetThreadId(), kWindowTitle, kWindowWidth, kWindowHeight, kWindowFlags);
    if (tellix.window < 0) {
        std::fprintf(stderr, "tellix: no free window slot (the shell keeps three windows); this terminal ends\n");
        sceKernelExitDeleteThread(0);
    }
    // One console life per window build: a cleared canvas, the prompt at its
    // top-left corner, then the cursor blinks until the shell rebuilds the
    // window or its user closes it.
    for (;;) {
        startConsoleOnCanvas(tellix.window);
        txPrintf(kPromptFormat, ovGetUserName());
        if (blinkCursor(tellix.window) == BlinkEnd::CloseRequested) break;
        sceKernelDelayThread(kRestartPauseMicroseconds);
    }
    // Closed by its user: the shell destroys the window on its own thread and
    // frees the slot for another terminal; this one ends.
    ovDestroyWindow(tellix.window);
    tellix.window = -1;
    sceKernelExitDeleteThread(0);
}

}  // namespace

// The terminal calls only the shell; it imports Pixmora and Kernel as every
// program module of the system does.
ZV_MODULE("tellix", ZV_EXPORTS(), ZV_IMPORTS(PIXMORA, KERNEL, ORVANE),
          ZV_MAIN(tellixMain, kMainThreadPriority, kMainThreadStack));
