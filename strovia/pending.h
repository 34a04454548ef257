#pragma once
// FIXME: stands in for what the shell's export header and the Kernel header
// will declare (the theme record and the shell's getters) until
// those land; removed then.
#include <cstdio>

#include "platform/console/module.h"

struct PxImage;
struct PxFont;
struct OvPointer;

struct OvTheme {
    char themeDir[512];
    PxImage* buttonBar;
    PxImage* top;
    PxImage* topLeft;
    PxImage* topRight;
    PxImage* bottom;
    PxImage* bottomLeft;
    PxImage* bottomRight;
    PxImage* left;
    PxImage* right;
    PxImage* minimize;
    PxImage* maximize;
    PxImage* restore;
    PxImage* closeButton;
    PxFont* font;
};

inline constexpr char kOrvaneLibrary[] = "Orvane";
#define PENDING_ORVANE_EXPORTS(X, L)                           \
    X(L, 0xD5399574, OvPointer*, ovGetPointer, (void))         \
    X(L, 0xE5F6A5C1, int, ovGetPanelHeight, (void))            \
    X(L, 0xFFA4D116, OvTheme*, ovGetThemeDir, (void))

PENDING_ORVANE_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kOrvaneLibrary)
