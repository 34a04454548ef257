#pragma once
// Orvane, the desktop shell.
//
// For now this header holds only the pointer record, which the start-up
// program also hands out; the shell's library of exports comes later.
#include <cstdint>

struct PxImage;

// The pointer: the shell keeps one, the start-up program another of the same
// layout for the login screen.
struct OvPointer {
    char cursorDir[512];  // "skin/cursors/" followed by the cursor set's name
    int16_t x;            // column of the arrow's top-left pixel, the hot spot
    int16_t y;            // row of the same pixel
    PxImage* arrow;       // arrow.png of the cursor set
};
