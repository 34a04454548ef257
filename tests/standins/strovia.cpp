// The stand-in start menu: exports the library "Strovia" and records every
// call, so that the shell can be tested before the real start menu exists.
//
// svInitMenu takes the shell's pointer and panel height and makes a plain
// panel the size of the menu (217 x 222, above the shell's panel, with a title
// in the 8 x 8 font); svUpdateMenu draws it, blended, every frame the shell
// keeps the menu open. Like the start menu, the module's "user_main" thread
// (priority 20) looks every 300 ms whether svInitMenu has run, then reports
// ready and sleeps for good.
#define STROVIA_IMPLEMENTATION
#include "CallLog.h"
#include "StandInControls.h"
#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "platform/console/display.h"
#include "platform/console/moduledefinition.h"
#include "strovia/strovia.h"

namespace {

constexpr int16_t kMenuWidth = 217;
constexpr int16_t kMenuHeight = 222;
constexpr uint32_t kMenuColour = 0xE0504828;  // 0xAABBGGRR: a translucent slate blue
constexpr uint32_t kTitleColour = 0xFFFFFFFF;
constexpr int kTitleInset = 8;
constexpr char kTitle[] = "start menu";
constexpr uint32_t kReadyPollMicroseconds = 300000;

struct StandInMenu {
    standin::CallLog calls;
    OvPointer* pointer = nullptr;
    int menuTop = 0;
    PxImage* panel = nullptr;
    volatile bool ready = false;
};

StandInMenu g_menu;

int menuMain(uint32_t, void*) {
    while (!g_menu.ready) sceKernelDelayThread(kReadyPollMicroseconds);
    kernelModuleReady();
    sceKernelSleepThread();
    return 0;
}

}  // namespace

// ---- Library Strovia ----

void svInitMenu(void) {
    g_menu.calls.record("svInitMenu()");
    g_menu.pointer = ovGetPointer();
    g_menu.menuTop = kScreenHeight - ovGetPanelHeight() - kMenuHeight;
    g_menu.panel = pxNewImage(kMenuWidth, kMenuHeight, kMenuColour);
    if (g_menu.panel) pxPrintBitmapTextToImage(kTitleInset, kTitleInset, kTitle, kTitleColour, g_menu.panel);
    g_menu.ready = true;
}

void svUpdateMenu(int pressed, int held) {
    // Only the low byte of each flag counts.
    g_menu.calls.record("svUpdateMenu(%d, %d)", pressed & 0xFF, held & 0xFF);
    if (g_menu.panel) pxBlitImage(0, g_menu.menuTop, g_menu.panel, 0, 0, kMenuWidth, kMenuHeight, 1);
}

// ---- Library StroviaStandIn ----

int svStandInCallCount(void) { return g_menu.calls.count(); }
const char* svStandInCall(int index) { return g_menu.calls.at(index); }

ZV_MODULE("strovia stand-in", ZV_EXPORTS(STROVIA, STROVIA_STAND_IN), ZV_IMPORTS(PIXMORA, KERNEL, ORVANE),
          ZV_MAIN(menuMain, 20, 256 * 1024));
