// A module that draws one frame per controller sample: the screen cleared to
// red while Cross is held (blue otherwise) with a white 8 x 8 square at the
// stick's position, then a flip. A press of Circle asks for a text with the
// on-screen keyboard and prints what it gave; a press of Square asks for a
// password with the masked keyboard and prints it too. The headless runner's
// test drives it.
#include <cstdio>

#include "pixmora/pixmora.h"
#include "platform/console/ctrl.h"
#include "platform/console/moduledefinition.h"

namespace {

constexpr uint32_t kHeldColour = 0xFF0000FF;
constexpr uint32_t kRestColour = 0xFFFF0000;
constexpr uint32_t kSquareColour = 0xFFFFFFFF;
constexpr int kSquareSize = 8;
constexpr int16_t kTextLength = 32;

void drawSquare(int left, int top) {
    uint32_t* buffer = pxGetDrawBuffer();
    int stride = pxGetStride();
    for (int y = top; y < top + kSquareSize && y < pxGetScreenHeight(); ++y)
        for (int x = left; x < left + kSquareSize && x < pxGetScreenWidth(); ++x)
            buffer[y * stride + x] = kSquareColour;
}

// The keyboard writes 16-bit units into the buffer before Pixmora narrows
// them, so it holds twice the text's length.
void askForText(int (*read)(const char*, char*, int16_t, int16_t), const char* prompt) {
    char text[2 * kTextLength] = {};
    read(prompt, text, kTextLength, 1);
    std::printf("keyboard: \"%s\"\n", text);
    std::fflush(stdout);
}

int drawerMain(uint32_t, void*) {
    uint32_t buttonsBefore = 0;
    for (;;) {
        CtrlData pad{};
        sceCtrlReadBufferPositive(&pad, 1);
        uint32_t pressed = pad.buttons & ~buttonsBefore;
        buttonsBefore = pad.buttons;
        if (pressed & kCtrlCircle) askForText(pxReadKeyboardText, "Name");
        if (pressed & kCtrlSquare) askForText(pxReadKeyboardSecret, "Password");
        pxSetClearColor(pad.buttons & kCtrlCross ? kHeldColour : kRestColour);
        pxClearScreen();
        drawSquare(pad.stickX, pad.stickY);
        pxFlip();
    }
}

}  // namespace

ZV_MODULE("drawer", ZV_EXPORTS(), ZV_IMPORTS(PIXMORA), ZV_MAIN(drawerMain, 32, 256 * 1024));
