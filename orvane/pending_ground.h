/*
 * Declares the shell's theme record, the Orvane and Strovia export lists as X-macro entries keyed
 * by 32-bit identifiers, and small inline rules shared by modules. Under ORVANE_IMPLEMENTATION the
 * Orvane names become function declarations; the Strovia names are always import slots.
 */
#pragma once
// FIXME: stand-ins for what the ground branch brings (the shell's export list
// with OvTheme, the start menu's export list, the shared rules).
// Removed when that branch is merged.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/console/module.h"
#include "orvane/orvane.h"

struct PxImage;
struct PxFont;

struct OvTheme {
    char themeDir[524];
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
#define ORVANE_EXPORTS(X, L)                                                    \
    X(L, 0xF3A27193, void, ovBeginSession, (const char* userName))              \
    X(L, 0xA5243AF1, char*, ovGetUserName, (void))                              \
    X(L, 0xFFA4D116, OvTheme*, ovGetThemeDir, (void))                           \
    X(L, 0x59E412F9, int32_t, ovGetShellThreadId, (void))                       \
    X(L, 0xD5399574, OvPointer*, ovGetPointer, (void))                          \
    X(L, 0xE5F6A5C1, int32_t, ovGetPanelHeight, (void))

inline constexpr char kStroviaLibrary[] = "Strovia";
#define STROVIA_EXPORTS(X, L)                                  \
    X(L, 0x1FD00FFE, void, svInitMenu, (void))                 \
    X(L, 0x83388491, void, svUpdateMenu, (int pressed, int held))

#if defined(ORVANE_IMPLEMENTATION)
ORVANE_EXPORTS(ZV_FUNCTION_DECLARATION, kOrvaneLibrary)
#endif
STROVIA_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kStroviaLibrary)

namespace zv::rules {

// Accepts 1 to 31 letters, digits, '_', '-' or '.', but not a leading '.': "a.b" passes, ".a"
// fails.
inline bool isValidUserName(std::string_view name) {
    if (name.empty() || name.size() > 31 || name.front() == '.') return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

// Readings 96 to 150 leave the axis still; others step by stick/32 - 4, clamped to 0..last: 0
// gives -4, 160 gives +1, 255 gives +3.
inline int16_t movedPointerAxis(int16_t position, uint8_t stick, int16_t last) {
    if (stick >= 96 && stick <= 150) return position;
    int moved = position + stick / 32 - 4;
    return int16_t(moved < 0 ? 0 : moved > last ? last : moved);
}

// Both edges count, so x=10, w=5 accepts columns 10 to 15.
inline bool pointIn(int px, int py, int x, int y, int w, int h) { return x <= px && px <= x + w && y <= py && py <= y + h; }

// Each state is imageHeight/states rows, rounded down: height 10 with 3 states puts states at rows
// 0, 3 and 6, and row 9 belongs to none.
inline int stackedStateRow(int imageHeight, int states, int state) { return state * (imageHeight / states); }

}  // namespace zv::rules
