// The start menu: built once by svInitMenu, drawn and run by svUpdateMenu
// once per frame while the shell keeps it open. A frame is at most seven
// blits: background, list, row highlight, scroll track, thumb, tab highlight
// and tab strip, all from the art sheet or from the pre-rendered lists.
//
// The hit areas and the scroll bar lie at fixed screen positions, which match
// the drawn menu for a 32-pixel panel; everything drawn follows the panel top.
#include <algorithm>
#include <cstdio>

#include "desktop/pointer.h"
#include "platform/console/display.h"
#include "platform/console/power.h"
#include "platform/console/threads.h"
#include "strovia/menu.h"

namespace {

constexpr char kTablePath[] = "usr/share/strovia/table.png";
constexpr char kFavouritesSection[] = "FAVORITES_ICONS";
constexpr char kGroupsSection[] = "APPLICATIONS_ICONS";

// Where the menu is drawn, relative to the panel top T.
constexpr int kMenuWidth = 217;
constexpr int kMenuHeight = 222;          // background from T - 222
constexpr int kListAbovePanel = 189;      // lists from T - 189
constexpr int kTabStripAbovePanel = 38;   // tab strip from T - 38
constexpr int kTabButtonAbovePanel = 41;  // tab buttons and their highlight from T - 41
constexpr int kVisibleRows = 5;
constexpr int kRowHeight = 29;
constexpr int kVisibleListHeight = 145;  // five rows
constexpr int kLeaveListHeight = 148;

// Regions of the art sheet (x, y, width, height).
constexpr SvSheetRegion kBackground = {0, 0, 217, 222};
constexpr SvSheetRegion kTabStrip = {0, 222, 217, 32};
constexpr SvSheetRegion kTabHighlight = {0, 285, 43, 39};
constexpr SvSheetRegion kRowHighlight = {1, 255, 198, 30};
constexpr SvSheetRegion kScrollTrack = {217, 0, 16, 150};
constexpr SvSheetRegion kThumbParts = {219, 150, 13, 38};

// Hit areas at fixed screen positions; edges are inside.
struct Area {
    int x, y, width, height;
};
constexpr Area kListArea = {0, 51, 200, 148};
constexpr Area kFirstRow = {1, 51, 198, 29};  // row r lies 29·r lower
constexpr int kTabCount = 5;
constexpr int kTabButtonWidth = 43;
constexpr int kTabButtonHeight = 39;
constexpr int kTabButtonFirstColumn = 1;  // tab t from 1 + 43·t
constexpr int kRowHighlightColumn = 1;
constexpr int kFirstRowTop = 51;

// The scroll bar: track and thumb at fixed positions; the thumb moves
// between rows 66 and 186 - H.
constexpr int kTrackColumn = 200;
constexpr int kTrackRow = 50;
constexpr int kThumbColumn = 202;
constexpr int kThumbTopMost = 66;
constexpr int kThumbTrackEnd = 186;
constexpr int kThumbWidth = 13;
constexpr int kThumbPartsHeight = 38;
constexpr int kThumbCapRows = 3;  // rows 0-2 top cap, 35-37 bottom cap, row 3 the middle
constexpr int kThumbFullHeight = 120;
constexpr int kThumbLongestFor = 240;
constexpr int kThumbShrinkPerEntry = 24;
constexpr int kThumbShortest = 24;
constexpr int kScrollFromEntries = 6;
constexpr int kThumbBandWidth = kScreenWidth;

// Tabs and what their rows do.
enum SvTab : int16_t { kTabFavourites = 0, kTabGroups = 1, kTabLeave = 4 };
constexpr int kLeaveEntries = 5;
using LeaveAction = void (*)();
void suspend() { scePowerRequestSuspend(); }
void standby() { scePowerRequestStandby(); }
void leaveSystem() { sceKernelExitGame(); }
constexpr LeaveAction kLeaveActions[kLeaveEntries] = {nullptr, suspend, nullptr, standby, leaveSystem};

bool pointerIn(const SvMenuState& menu, int x, int y, int width, int height) {
    return desktop::pointerIn(*menu.pointer, x, y, width, height);
}

bool pointerIn(const SvMenuState& menu, const Area& area) {
    return pointerIn(menu, area.x, area.y, area.width, area.height);
}

bool pointerInRow(const SvMenuState& menu, int row) {
    return pointerIn(menu, kFirstRow.x, kFirstRow.y + kRowHeight * row, kFirstRow.width, kFirstRow.height);
}

bool pointerInTab(const SvMenuState& menu, int tab) {
    return pointerIn(menu, kTabButtonFirstColumn + kTabButtonWidth * tab, menu.panelTop - kTabButtonAbovePanel,
                     kTabButtonWidth, kTabButtonHeight);
}

void blitSheet(const SvMenuState& menu, const SvSheetRegion& region, int x, int y, int blend) {
    if (menu.table) pxBlitImage(x, y, menu.table, region.x, region.y, region.width, region.height, blend);
}

const SvMenuList* listOfTab(const SvMenuState& menu) {
    if (menu.tab == kTabFavourites) return &menu.favourites;
    if (menu.tab == kTabGroups) return &menu.groups;
    return nullptr;
}

int16_t entriesOfTab(const SvMenuState& menu) {
    if (const SvMenuList* list = listOfTab(menu)) return list->count;
    return menu.tab == kTabLeave ? kLeaveEntries : 0;
}

// Step 2: a click on a tab button selects that tab and does nothing else.
// A new tab starts at its first row with nothing hovered or selected, so no
// row of the old tab can act in the new one. Returns whether the click was
// on a tab button.
bool selectClickedTab(SvMenuState& menu) {
    bool onTab = false;
    for (int16_t t = 0; t < kTabCount; ++t)
        if (pointerInTab(menu, t)) {
            menu.tab = t;
            onTab = true;
        }
    if (onTab && menu.tab != menu.previousTab) {
        menu.hovered = -1;
        menu.selection = -1;
        menu.firstVisibleRow = 0;
    }
    return onTab;
}

// Step 4: the tab's list, from its first visible row, and the action of a
// click on it. The selection is the one of the previous call; one that is
// not an entry of this tab's list does nothing.
void drawListAndAct(SvMenuState& menu, bool click) {
    int listTop = menu.panelTop - kListAbovePanel;
    menu.count = entriesOfTab(menu);
    bool selected = menu.selection >= 0 && menu.selection < menu.count;
    if (const SvMenuList* list = listOfTab(menu)) {
        if (list->surface)
            pxBlitImage(0, listTop, list->surface, 0, kRowHeight * menu.firstVisibleRow, kMenuWidth,
                        std::min<int>(list->surface->height, kVisibleListHeight), 1);
        if (click && selected && list->launchTable) kernelLaunch(list->launchTable[menu.selection].path, 0, 0, 0);
    } else if (menu.tab == kTabLeave) {
        if (menu.leave) pxBlitImage(0, listTop, menu.leave, 0, 0, kMenuWidth, kLeaveListHeight, 1);
        if (click && selected && pointerIn(menu, kListArea) && kLeaveActions[menu.selection])
            kLeaveActions[menu.selection]();
    }
}

// Steps 5 and 6: the row under the pointer (the lower one on a shared edge)
// and its highlight.
void hoverAndHighlightRow(SvMenuState& menu) {
    int rows = std::min<int>(menu.count, kVisibleRows);
    for (int r = 0; r < rows; ++r)
        if (pointerInRow(menu, r)) menu.hovered = int16_t(r);
    if (menu.hovered >= 0)
        blitSheet(menu, kRowHighlight, kRowHighlightColumn, kFirstRowTop + kRowHeight * menu.hovered, 1);
}

// Step 8: with six or more entries, a press grabs the thumb while the
// pointer's height lies in its band; then the track and the thumb.
void scrollAndDrawBar(SvMenuState& menu, bool pressed, bool held) {
    if (menu.count < kScrollFromEntries) return;
    if (!held) menu.drag = pressed;
    if (menu.drag) menu.drag = DragScrollThumb(menu);
    blitSheet(menu, kScrollTrack, kTrackColumn, kTrackRow, 0);
    if (menu.thumb) pxBlitImage(kThumbColumn, menu.thumbTop, menu.thumb, 0, 0, kThumbWidth, menu.thumbHeight, 1);
}

// Step 9: the entry under the pointer, for the next call's click.
void selectHoveredEntry(SvMenuState& menu) {
    if (menu.hovered < 0) menu.selection = -1;
    else if (menu.tab == kTabFavourites || menu.tab == kTabGroups)
        menu.selection = int16_t(menu.hovered + menu.firstVisibleRow);
    else menu.selection = menu.hovered;
}

void copyThumbRows(const SvMenuState& menu, int sourceRow, int row, int rows) {
    pxCopyImageMasked(0, row, menu.thumbParts, 0, sourceRow, kThumbWidth, rows, menu.thumb);
}

}  // namespace

SvMenuState g_svMenu;

void BuildScrollThumb(SvMenuState& menu) {
    int n = menu.count;
    int height = n < kScrollFromEntries ? kThumbFullHeight
                                        : std::max(kThumbLongestFor - kThumbShrinkPerEntry * n, kThumbShortest);
    if (menu.thumb) pxDeleteSharedImage(menu.thumb);
    menu.thumb = pxNewSharedImage(kThumbWidth, int16_t(height), 0, "scrl");
    menu.thumbHeight = int16_t(height);
    if (menu.thumb && menu.thumbParts) {
        copyThumbRows(menu, 0, 0, kThumbCapRows);
        copyThumbRows(menu, kThumbPartsHeight - kThumbCapRows, height - kThumbCapRows, kThumbCapRows);
        for (int row = kThumbCapRows; row <= height - kThumbCapRows - 1; ++row)
            copyThumbRows(menu, kThumbCapRows, row, 1);
    }
    menu.thumbTop = kThumbTopMost;
}

// The first visible row follows the thumb: floor((top - 66) x (n - 5) /
// (120 - H)), 0 with the thumb at the top and the last full page, n - 5, with
// it at the bottom.
bool DragScrollThumb(SvMenuState& menu) {
    if (!pointerIn(menu, 0, menu.thumbTop, kThumbBandWidth, menu.thumbHeight)) return false;
    OvPointer& pointer = *menu.pointer;
    if (pointer.y == menu.previousY) return true;
    int top = menu.thumbTop + (pointer.y - menu.previousY);
    int lowest = kThumbTrackEnd - menu.thumbHeight;
    if (top < kThumbTopMost) {
        top = kThumbTopMost;
        pointer.y = menu.previousY;
    }
    if (top > lowest) {
        top = lowest;
        pointer.y = menu.previousY;
    }
    menu.thumbTop = int16_t(top);
    int travel = kThumbFullHeight - menu.thumbHeight;
    int row = travel > 0 ? (top - kThumbTopMost) * (menu.count - kVisibleRows) / travel : 0;
    menu.firstVisibleRow = int16_t(std::max(row, 0));
    return true;
}

void svInitMenu(void) {
    SvMenuState& menu = g_svMenu;
    // Where the shell's panel and pointer are.
    menu.pointer = ovGetPointer();
    menu.panelTop = int16_t(kScreenHeight - ovGetPanelHeight());
    menu.menuTop = int16_t(menu.panelTop - kMenuHeight);
    // The art sheet and the shell's theme, whose font draws the lists.
    menu.table = kernelLoadImage(kTablePath);
    menu.theme = ovGetThemeDir();
    PxFont* font = menu.theme ? menu.theme->font : nullptr;
    // The thumb's parts, copied once out of the sheet.
    menu.thumbParts = pxNewSharedImage(kThumbWidth, kThumbPartsHeight, 0, "scb");
    if (menu.thumbParts && menu.table)
        pxCopyImageMasked(0, 0, menu.table, kThumbParts.x, kThumbParts.y, kThumbParts.width, kThumbParts.height,
                          menu.thumbParts);
    // The three lists, then swizzled for faster drawing.
    svTrace("\t1\n");
    menu.favourites = ListItems(kFavouritesSection, font);
    svTrace("\t2\n");
    svTrace("\t1\n");
    menu.groups = ListGroups(kGroupsSection, font, menu.table);
    svTrace("\t2\n");
    menu.leave = ListLeaveTexts(font, menu.table);
    for (PxImage* image : {menu.table, menu.favourites.surface, menu.leave})
        if (image) pxSwizzleSharedImage(image);
    svSetReady(menu);
}

void svUpdateMenu(int pressed, int held) {
    SvMenuState& menu = g_svMenu;
    if (!svIsReady(menu)) return;  // called before svInitMenu: nothing to draw
    bool press = (pressed & 0xFF) != 0, hold = (held & 0xFF) != 0;
    bool click = press && !hold;
    if (!pointerIn(menu, kListArea)) menu.hovered = -1;
    bool clickOnTab = click && selectClickedTab(menu);
    blitSheet(menu, kBackground, 0, menu.menuTop, 0);
    drawListAndAct(menu, click && !clickOnTab);
    hoverAndHighlightRow(menu);
    if (menu.tab != menu.previousTab) BuildScrollThumb(menu);
    scrollAndDrawBar(menu, press, hold);
    selectHoveredEntry(menu);
    blitSheet(menu, kTabHighlight, kTabButtonFirstColumn + kTabButtonWidth * menu.tab,
              menu.panelTop - kTabButtonAbovePanel, 1);
    blitSheet(menu, kTabStrip, 0, menu.panelTop - kTabStripAbovePanel, 1);
    menu.previousTab = menu.tab;
    menu.previousX = menu.pointer->x;
    menu.previousY = menu.pointer->y;
}
