#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/BitmapFont8x8.h"
#include "platform/DebugScreen.h"
#include "platform/Display.h"
#include "platform/console/debugscreen.h"
#include "platform/console/display.h"

namespace {

constexpr int kRowPixels = 512;
constexpr int kGlyphSize = 8;

struct DebugScreen {
    bool initialised = false;
    int column = 0;
    int row = 0;
    uint32_t colour = 0xFFFFFFFF;
};

DebugScreen g_screen;
// Kept across debugScreenInit: it is the run's setting, not the screen's.
zv::TextBeforeDebugScreen g_textBeforeInit = zv::TextBeforeDebugScreen::Drop;

uint32_t* frame() { return reinterpret_cast<uint32_t*>(zv::vramBase()); }

void drawGlyph(uint8_t code) {
    const uint8_t* glyph = &kBitmapFont8x8[code * kGlyphSize];
    uint32_t* origin = frame() + g_screen.row * kGlyphSize * kRowPixels + g_screen.column * kGlyphSize;
    for (int r = 0; r < kGlyphSize; ++r)
        for (int c = 0; c < kGlyphSize; ++c)
            if (glyph[r] & (0x80 >> c)) origin[r * kRowPixels + c] = g_screen.colour;
}

void newLine() {
    g_screen.column = 0;
    g_screen.row = (g_screen.row + 1) % (kScreenHeight / kGlyphSize);
}

}  // namespace

extern "C" {

void debugScreenInit(void) {
    std::memset(zv::vramBase(), 0, size_t(kRowPixels) * kScreenHeight * 4);
    sceDisplaySetMode(0, kScreenWidth, kScreenHeight);
    sceDisplaySetFrameBuf(zv::vramBase(), kRowPixels, kDisplayPixelFormat8888, kDisplaySyncImmediate);
    g_screen = DebugScreen();
    g_screen.initialised = true;
}

// Before the debug screen is set up, its text would land in whatever frame
// is at the start of video memory (Pixmora's first frame buffer): it goes to
// stderr when the run asked for it, and nowhere otherwise.
void debugScreenPrint(const char* text) {
    if (!g_screen.initialised) {
        if (g_textBeforeInit == zv::TextBeforeDebugScreen::ToStderr) std::fputs(text, stderr);
        return;
    }
    for (; *text; ++text) {
        if (*text == '\n') {
            newLine();
            continue;
        }
        drawGlyph(uint8_t(*text));
        if (++g_screen.column == kScreenWidth / kGlyphSize) newLine();
    }
}

void debugScreenSetTextColour(unsigned colour) { g_screen.colour = colour; }
}

namespace zv {

void setTextBeforeDebugScreen(TextBeforeDebugScreen where) { g_textBeforeInit = where; }

void resetDebugScreen() {
    g_screen = DebugScreen();
    g_textBeforeInit = TextBeforeDebugScreen::Drop;
}

}  // namespace zv
