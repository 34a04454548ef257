#pragma once
// Strovia's inside: the records of the menu file's lists, the menu's state,
// and the functions svInitMenu and svUpdateMenu are made of. The readers of
// the menu file (menufile.cpp) run once inside svInitMenu; the menu itself
// (startmenu.cpp) draws and handles the pointer once per frame.
//
// Everything here runs on the shell's thread, one call at a time; only the
// ready flag is also read by the module's own thread.
#include <atomic>
#include <cstdint>

#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "strovia/strovia.h"

// Sizes of the records' text buffers (a text keeps one byte for its zero).
constexpr int kSvTitleBytes = 64;
constexpr int kSvDescriptionBytes = 32;
constexpr int kSvPathBytes = 256;
constexpr int kSvIconPathBytes = 512;
constexpr int kSvLeaveTextBytes = 32;

// A rectangle of the art sheet "usr/share/strovia/table.png".
struct SvSheetRegion {
    int x, y, width, height;
};

// One entry of a list: the texts of its row and what it launches.
struct SvMenuItem {
    char title[kSvTitleBytes];
    char description[kSvDescriptionBytes];
    char path[kSvPathBytes];
};

// One counted line while a list is built. Only the low byte of `shown` says
// whether the entry is listed.
struct SvItemEntry {
    int32_t shown;
    PxImage* icon;  // loaded for a shown item line, freed once drawn
    SvMenuItem item;
};

// A list as the readers return it. The surface is a shared image 217 pixels
// wide with one 29-pixel row per entry; it is never null while memory lasts
// (an empty list has a surface of no rows). The launch table holds one item
// per entry (only its path is filled) for the favourites, and is null for
// the groups and for an empty list.
struct SvMenuList {
    PxImage* surface;
    int16_t count;
    SvMenuItem* launchTable;
};

// The menu, one per module, with its starting values: tab 0, no previous
// tab (so the first frame builds the thumb), row 0 hovered, nothing selected.
struct SvMenuState {
    OvPointer* pointer = nullptr;  // the shell's pointer record; x and y read, y written while dragging
    int16_t previousX = 0, previousY = 0;
    int16_t panelTop = 0;  // T: the first row of the shell's panel
    int16_t menuTop = 0;   // T - 222
    PxImage* table = nullptr;       // the art sheet
    OvTheme* theme = nullptr;       // the shell's theme record; texts are drawn with its font
    PxImage* thumbParts = nullptr;  // "scb": the thumb's top, middle and bottom rows
    PxImage* thumb = nullptr;       // "scrl": the thumb at its current height
    int16_t thumbHeight = 0;
    SvMenuList favourites{};
    SvMenuList groups{};
    PxImage* leave = nullptr;  // the leave list's surface, five rows
    int16_t tab = 0;
    int16_t previousTab = -1;
    int16_t count = 0;  // entries of the current tab
    int16_t hovered = 0;
    int16_t firstVisibleRow = 0;
    int16_t selection = -1;
    int16_t thumbTop = 66;
    uint8_t drag = 0;
    // Set once by svInitMenu on the shell's thread and polled by the module's
    // own thread, through std::atomic_ref (svSetReady, svIsReady).
    alignas(std::atomic_ref<uint8_t>::required_alignment) uint8_t ready = 0;
};

// The module's menu. Starts as a menu that has not been initialised.
extern SvMenuState g_svMenu;

inline void svSetReady(SvMenuState& menu) { std::atomic_ref<uint8_t>(menu.ready).store(1, std::memory_order_release); }
inline bool svIsReady(SvMenuState& menu) {
    return std::atomic_ref<uint8_t>(menu.ready).load(std::memory_order_acquire) != 0;
}

// The readers of the menu file "<root>/usr/share/strovia/config-<language>".
// Each opens the file itself. Texts are drawn with `font` (the shell's theme
// font, at size 12 when they start; a null font leaves the texts out); icons
// and arrows come from the tree and from the art sheet `table`. A file that
// cannot be opened, or a surface that cannot be allocated, gives an empty
// list (a surface of no rows, count 0) after a message on stderr; only when
// not even that surface can be had is the surface null.
SvMenuList ListItems(const char* section, PxFont* font);
SvMenuList ListGroups(const char* section, PxFont* font, PxImage* table);
// The leave list's surface "lv": five rows, each an icon from the art sheet
// and the first token of one of the five lines after "LEAVE_TEXTS". Missing
// lines leave their rows without text.
PxImage* ListLeaveTexts(PxFont* font, PxImage* table);

// The scroll thumb for the current tab's entry count: a fresh "scrl" image of
// the thumb's height, thumb back at the top.
void BuildScrollThumb(SvMenuState& menu);
// Moves the thumb with the pointer while it lies in the thumb's band; returns
// whether dragging goes on. Keeps the thumb inside the track by holding the
// pointer at its previous height, and sets the first visible row from the
// thumb's position.
bool DragScrollThumb(SvMenuState& menu);

// Writes a trace line of the start menu through the platform's debug-text
// printer (stderr or nothing before the debug screen is up, never the screen
// of a running desktop; see platform/debugscreen.h).
void svTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
