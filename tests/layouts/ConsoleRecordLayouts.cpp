// The records the modules share, laid out as on the console wherever pointers
// are 4 bytes (the 32-bit MIPS build, cmake/mipsel-linux-gnu.cmake): every
// field at the byte offset its width and order give with the console's
// natural alignment, and the record's size. On a 64-bit host the address
// fields are 8 bytes wide and the checks below do not apply. Nothing here
// runs: a record that drifts from its layout stops the 32-bit build.
//
// The keyboard's two records (OskInputField, OskDialog) carry their byte
// tables in platform/console/osk.h, checked there by every file that includes
// it.
#include <cstddef>

#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "platform/console/osk.h"

namespace {

constexpr bool kFourBytePointers = sizeof(void*) == 4;

// The screen description: five 16-bit sizes, the frame's bytes and two video
// memory offsets.
constexpr bool pxScreenHasConsoleLayout() {
    return offsetof(PxScreen, width) == 0 && offsetof(PxScreen, height) == 2 && offsetof(PxScreen, stride) == 4 &&
           offsetof(PxScreen, halfWidth) == 6 && offsetof(PxScreen, halfHeight) == 8 &&
           offsetof(PxScreen, frameBytes) == 12 && offsetof(PxScreen, drawBuffer) == 16 &&
           offsetof(PxScreen, displayBuffer) == 20 && sizeof(PxScreen) == 24;
}

constexpr bool pxImageHasConsoleLayout() {
    return offsetof(PxImage, swizzled) == 0 && offsetof(PxImage, width) == 2 && offsetof(PxImage, height) == 4 &&
           offsetof(PxImage, textureWidth) == 8 && offsetof(PxImage, textureHeight) == 12 &&
           offsetof(PxImage, pixels) == 16 && offsetof(PxImage, alpha) == 20 && offsetof(PxImage, keyCount) == 21 &&
           offsetof(PxImage, keys) == 24 && offsetof(PxImage, recordBlock) == 28 &&
           offsetof(PxImage, pixelBlock) == 32 && sizeof(PxImage) == 36;
}

constexpr bool pxFontHasConsoleLayout() {
    return offsetof(PxFont, path) == 0 && offsetof(PxFont, face) == 4 && offsetof(PxFont, fileImage) == 8 &&
           offsetof(PxFont, recordBlock) == 12 && offsetof(PxFont, fileBlock) == 16 && sizeof(PxFont) == 20;
}

constexpr bool ovPointerHasConsoleLayout() {
    return offsetof(OvPointer, cursorDir) == 0 && sizeof(OvPointer::cursorDir) == 512 &&
           offsetof(OvPointer, x) == 512 && offsetof(OvPointer, y) == 514 && offsetof(OvPointer, arrow) == 516 &&
           sizeof(OvPointer) == 520;
}

// "skin/themes/" and a name of up to 511 characters with its zero, then
// thirteen image pointers and the font.
constexpr bool ovThemeHasConsoleLayout() {
    return offsetof(OvTheme, themeDir) == 0 && sizeof(OvTheme::themeDir) == 524 &&
           offsetof(OvTheme, buttonBar) == 524 && offsetof(OvTheme, top) == 528 &&
           offsetof(OvTheme, topLeft) == 532 && offsetof(OvTheme, topRight) == 536 &&
           offsetof(OvTheme, bottom) == 540 && offsetof(OvTheme, bottomLeft) == 544 &&
           offsetof(OvTheme, bottomRight) == 548 && offsetof(OvTheme, left) == 552 &&
           offsetof(OvTheme, right) == 556 && offsetof(OvTheme, minimize) == 560 &&
           offsetof(OvTheme, maximize) == 564 && offsetof(OvTheme, restore) == 568 &&
           offsetof(OvTheme, closeButton) == 572 && offsetof(OvTheme, font) == 576 && sizeof(OvTheme) == 580;
}

constexpr bool ovWindowHasConsoleLayout() {
    return offsetof(OvWindow, owner) == 0 && offsetof(OvWindow, used) == 4 &&
           offsetof(OvWindow, buttonStripWidth) == 5 && offsetof(OvWindow, flags) == 8 &&
           offsetof(OvWindow, draggable) == 12 && offsetof(OvWindow, dragging) == 13 &&
           offsetof(OvWindow, rebuilt) == 14 && offsetof(OvWindow, minimised) == 15 &&
           offsetof(OvWindow, maximised) == 16 && offsetof(OvWindow, closePressed) == 17 &&
           offsetof(OvWindow, maximizePressed) == 18 && offsetof(OvWindow, minimizePressed) == 19 &&
           offsetof(OvWindow, x) == 20 && offsetof(OvWindow, y) == 22 && offsetof(OvWindow, requestedWidth) == 24 &&
           offsetof(OvWindow, requestedHeight) == 26 && offsetof(OvWindow, title) == 28 &&
           sizeof(OvWindow::title) == 64 && offsetof(OvWindow, frame) == 92 && offsetof(OvWindow, taskLabel) == 96 &&
           offsetof(OvWindow, canvas) == 100 && offsetof(OvWindow, taskLabelOffset) == 104 &&
           sizeof(OvWindow) == 108;
}

static_assert(!kFourBytePointers || pxScreenHasConsoleLayout(), "PxScreen drifted from the console's layout");
static_assert(!kFourBytePointers || pxImageHasConsoleLayout(), "PxImage drifted from the console's layout");
static_assert(!kFourBytePointers || pxFontHasConsoleLayout(), "PxFont drifted from the console's layout");
static_assert(!kFourBytePointers || ovPointerHasConsoleLayout(), "OvPointer drifted from the console's layout");
static_assert(!kFourBytePointers || ovThemeHasConsoleLayout(), "OvTheme drifted from the console's layout");
static_assert(!kFourBytePointers || ovWindowHasConsoleLayout(), "OvWindow drifted from the console's layout");
static_assert(!kFourBytePointers || zv::detail::kOskRecordsHaveConsoleOffsets,
              "the keyboard's records drifted from the console's layout");

}  // namespace
