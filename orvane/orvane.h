#pragma once
// Orvane, the desktop shell: the session's user and theme, the pointer and the
// panel, and up to three windows that other modules draw into.
//
// Library "Orvane"; every function is bound by its 32-bit identifier. Inside
// the shell (ORVANE_IMPLEMENTATION) the names are the functions; in an
// importing module they are slots the loader fills, so callers write plain
// calls either way. The start-up program (--user) and the stand-in shell of
// the tests bind the same list.
//
// The records below are shared with the start menu, the login screen (through
// the start-up program's pointer) and the terminal; their fields are in the
// order the modules rely on. Which arguments are checked is said at each
// function.
#include <cstdint>

#include "platform/console/module.h"

struct PxImage;
struct PxFont;

// The pointer: the shell keeps one (ovGetPointer), the start-up program
// another of the same layout for the login screen (kernelGetPointer).
struct OvPointer {
    char cursorDir[512];  // "skin/cursors/" followed by the cursor set's name
    int16_t x;            // column of the arrow's top-left pixel, the hot spot
    int16_t y;            // row of the same pixel
    PxImage* arrow;       // arrow.png of the cursor set
};

// The theme directory's prefix and the longest theme name a settings file can
// give (its word buffer holds 511 characters).
inline constexpr char kOvThemesDirectory[] = "skin/themes/";
inline constexpr int kOvLongestThemeName = 511;

// The shell's theme. The first field is the theme directory as text, so the
// record's address can be used as that text; the images follow in load order,
// each a shared image from kernelLoadImage that lives as long as the shell.
// Stacked images hold their states one above the other, each an equal share
// of the image's height: buttonBar two (normal, active), the four title-bar
// buttons three (normal, hover, pressed).
struct OvTheme {
    char themeDir[sizeof kOvThemesDirectory - 1 + kOvLongestThemeName + 1];  // "skin/themes/<theme>"
    PxImage* buttonBar;    // task-entry background
    PxImage* top;          // tile of a window's top edge; its height is the title bar's
    PxImage* topLeft;
    PxImage* topRight;
    PxImage* bottom;
    PxImage* bottomLeft;
    PxImage* bottomRight;
    PxImage* left;
    PxImage* right;
    PxImage* minimize;
    PxImage* maximize;
    PxImage* restore;      // shown instead of maximize on a maximised window
    PxImage* closeButton;
    PxFont* font;          // the theme's font.ttf, or null
};

// The bits of a window's creation flags. Other bits are kept and mean nothing.
enum OvWindowFlags : int32_t {
    kOvWindowMinimizeButton = 0x1,
    kOvWindowMaximizeButton = 0x10,  // only such windows can be maximised, restored or resized
    kOvWindowOpensMaximized = 0x100,
};

// One window slot; the shell has three, and a slot's index (0, 1, 2) is the
// window's handle in every export. Owners never write a slot: they draw into
// its canvas.
struct OvWindow {
    int32_t owner;              // identifier given by the creator (the terminal passes its thread id)
    uint8_t used;               // the slot holds a window
    uint8_t buttonStripWidth;   // width of the title-bar buttons with a 2-pixel gap before each; modulo 256
    int32_t flags;              // creation flags, OvWindowFlags
    uint8_t draggable;          // 1 when built in normal size, 0 when built maximised
    uint8_t dragging;           // the window follows the pointer
    uint8_t rebuilt;            // set by every rebuild; read and cleared by ovTakeRebuiltFlag
    uint8_t minimised;          // hidden; only its task entry shows
    uint8_t maximised;          // built at full size
    uint8_t closePressed;       // the title-bar buttons held down
    uint8_t maximizePressed;
    uint8_t minimizePressed;
    int16_t x, y;               // screen position of the frame's top-left pixel
    int16_t requestedWidth;     // content size of the normal window, used again by restore
    int16_t requestedHeight;
    char title[64];             // at most 63 characters
    PxImage* frame;             // shared image with the whole window
    PxImage* taskLabel;         // shared image with the title of the task entry
    PxImage* canvas;            // the content area inside `frame`; handed to the owner
    uint8_t taskLabelOffset;    // row of taskLabel inside the task entry
};

inline constexpr char kOrvaneLibrary[] = "Orvane";
inline constexpr int kOvWindowSlots = 3;

// Session and theme:
// ovBeginSession: copies the user name (at most 31 characters, not checked)
//   and lets the shell's start-up go on. Called once by the login screen.
// ovGetUserName: the logged-in user's name; empty before the login. The
//   buffer lives as long as the shell.
// ovGetThemeDir: the shell's OvTheme, whose first field is the theme
//   directory; before the settings are read the text is empty and the
//   pointers null.
// ovGetShellThreadId: the shell's main thread, 0 before the login.
// Pointer and panel:
// ovGetPointer: the shell's pointer record, for the life of the shell.
// ovGetPanelHeight: 272 minus the panel's top row, the bar image's height.
// Windows (an index outside 0-2 gives 0, null or nothing). They may be called
// from any module's thread: the shell carries every change of a slot out on its
// own thread and the call returns once that is done (ovCreateWindow also waits
// until the desktop is set up).
// ovCreateWindow: a window with a content area of width x height (0 or less:
//   the whole width or height) and OvWindowFlags; returns its index, or -1
//   when the three slots are in use. Focuses it.
// ovToggleMaximize: switches a window with a maximise button between full
//   and normal size; the canvas then describes a new content area.
// ovDestroyWindow: frees the window and its slot.
// ovResizeWindow: rebuilds a window with a maximise button in normal size
//   with a new content size.
// ovGetWindowCanvas: the window's canvas record: a PxImage viewing the
//   content area inside the frame (rows of textureWidth pixels). Its address
//   stays the same for the window's life; the owner draws into it and never
//   frees or blits it.
// ovTakeRebuiltFlag: 1 once after each maximise, restore or resize (whatever
//   the owner drew is gone), else 0; read and cleared in one step.
// ovTakeCloseRequest (ours, beyond the shell's original table): 1 once after
//   the close button was released on that focused window, else 0; read and
//   cleared in one step like ovTakeRebuiltFlag.
#define ORVANE_EXPORTS(X, L)                                                                                   \
    X(L, 0xF3A27193, void, ovBeginSession, (const char* userName))                                             \
    X(L, 0xA5243AF1, const char*, ovGetUserName, (void))                                                        \
    X(L, 0xFFA4D116, OvTheme*, ovGetThemeDir, (void))                                                           \
    X(L, 0x59E412F9, int, ovGetShellThreadId, (void))                                                           \
    X(L, 0xD5399574, OvPointer*, ovGetPointer, (void))                                                          \
    X(L, 0xE5F6A5C1, int, ovGetPanelHeight, (void))                                                             \
    X(L, 0x3C1D96DA, int, ovCreateWindow, (int owner, const char* title, int width, int height, int flags))     \
    X(L, 0xCCB2E0F8, void, ovToggleMaximize, (int index))                                                       \
    X(L, 0x6C6C7933, void, ovDestroyWindow, (int index))                                                        \
    X(L, 0x9F3462FD, void, ovResizeWindow, (int index, int width, int height))                                  \
    X(L, 0xD8587789, PxImage*, ovGetWindowCanvas, (int index))                                                  \
    X(L, 0x66A29ED7, int, ovTakeRebuiltFlag, (int index))                                                       \
    X(L, 0x2C7A91E4, int, ovTakeCloseRequest, (int index))

#define ORVANE_LIBRARY kOrvaneLibrary

#if defined(ORVANE_IMPLEMENTATION)
ORVANE_EXPORTS(ZV_FUNCTION_DECLARATION, kOrvaneLibrary)
#else
ORVANE_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kOrvaneLibrary)
#endif

namespace nid {
ORVANE_EXPORTS(ZV_NID_CONSTANT, kOrvaneLibrary)
}  // namespace nid
