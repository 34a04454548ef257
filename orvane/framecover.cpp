// Frames cover what lies under them. A window's frame is drawn opaque, so
// every pixel of its area on the screen comes from the frame, whatever was
// drawn there before in the pass (a lower window's button images too). The
// parts of the desktop picture and of lower frames that a later frame of the
// same pass covers are therefore left out: the finished picture is the same
// pixel for pixel, with fewer pixels copied.
//
// That needs the pass's frame draws known before the desktop picture is
// drawn. They are, in a pass whose sample has Cross up: no click and no drag
// can change a window then, and a title-bar button acts only for the focused
// window, whose frame is the pass's last. Windows change otherwise only by
// the requests of their owners, which the window pass serves first: the plan
// is made again then, and the desktop's left-out part drawn after all if the
// windows changed.
#include <algorithm>
#include <cassert>

#include "orvane/shell.h"

namespace ov {

namespace {

const ScreenRect kScreen = {0, 0, kScreenWidth, kScreenHeight};

ScreenRect intersection(const ScreenRect& a, const ScreenRect& b) {
    int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// What the window's frame blit covers: the frame, cut at the panel and at
// the screen's edges.
ScreenRect frameArea(const Shell& s, const OvWindow& window) {
    const PxImage* frame = window.frame;
    if (!frame) return {};
    int height = std::min<int>(frame->height, s.panelTop - window.y);
    return intersection({window.x, window.y, frame->width, height}, kScreen);
}

// The hole in `area` left for `covered` (a part of it that later draws
// cover), or none when the blits it adds cost more than the pixels it saves.
ScreenRect holeWorthLeaving(const ScreenRect& area, const ScreenRect& covered) {
    ScreenRect parts[kMostPartsAroundAHole];
    int addedBlits = partsAround(area, covered, parts) - 1;
    return covered.area() > addedBlits * kPixelsCopiedInABlitsTime ? covered : ScreenRect{};
}

void addDraw(const Shell& s, FrameDrawPlan& plan, int slot) {
    plan.slots[plan.count] = slot;
    plan.areas[plan.count] = frameArea(s, s.windows.slots[slot]);
    ++plan.count;
}

// Each draw's hole is the largest part of its area that one later draw
// covers (a later draw's area is drawn whole, by itself and the draws after
// it), if it is worth its blits. One hole a draw keeps the blits few.
void chooseHoles(FrameDrawPlan& plan) {
    for (int k = 0; k < plan.count; ++k) {
        ScreenRect covered = {};
        for (int later = k + 1; later < plan.count; ++later) {
            ScreenRect part = intersection(plan.areas[k], plan.areas[later]);
            if (part.area() > covered.area()) covered = part;
        }
        plan.holes[k] = holeWorthLeaving(plan.areas[k], covered);
    }
}

}  // namespace

// Above and below the hole the whole width, beside it only the hole's rows.
int partsAround(const ScreenRect& area, const ScreenRect& hole, ScreenRect (&parts)[kMostPartsAroundAHole]) {
    const ScreenRect cut = intersection(area, hole);
    if (cut.empty()) {
        parts[0] = area;
        return area.empty() ? 0 : 1;
    }
    const ScreenRect candidates[] = {
        {area.x, area.y, area.width, cut.y - area.y},
        {area.x, cut.y + cut.height, area.width, area.y + area.height - (cut.y + cut.height)},
        {area.x, cut.y, cut.x - area.x, cut.height},
        {cut.x + cut.width, cut.y, area.x + area.width - (cut.x + cut.width), cut.height},
    };
    int count = 0;
    for (const ScreenRect& part : candidates)
        if (!part.empty()) parts[count++] = part;
    return count;
}

// The largest area of the planned draws: every pixel of it is drawn by a
// frame in the pass.
ScreenRect plannedDesktopHole(const FrameDrawPlan& plan) {
    ScreenRect largest = {};
    for (int k = 0; k < plan.count; ++k)
        if (plan.areas[k].area() > largest.area()) largest = plan.areas[k];
    return holeWorthLeaving(kScreen, largest);
}

int slotDrawnAgain(const WindowManager& windows) {
    if (!windows.focusClicked) return -1;
    int again = windows.focusedWindow == 0 ? 1 : 0;
    return windowShown(windows.slots[again]) ? again : -1;
}

// The order is the window pass's when nothing changes in it: the windows
// without the focus by slot, the window drawn again, the focused window.
void planFrameDraws(const Shell& s, bool crossDown, FrameDrawPlan& plan) {
    plan = {};
    if (crossDown) return;
    const WindowManager& windows = s.windows;
    for (int slot = 0; slot < kWindowSlots; ++slot)
        if (windowShown(windows.slots[slot]) && slot != windows.focusedWindow) addDraw(s, plan, slot);
    if (int again = slotDrawnAgain(windows); again >= 0) addDraw(s, plan, again);
    if (windows.focusedWindow >= 0 && windowShown(windows.slots[windows.focusedWindow]))
        addDraw(s, plan, windows.focusedWindow);
    chooseHoles(plan);
    plan.known = 1;
}

void drawDesktopPicture(Shell& s, bool crossDown) {
    FrameDrawPlan plan;
    planFrameDraws(s, crossDown, plan);
    s.windows.desktopHole = plannedDesktopHole(plan);
    if (PxImage* desktop = s.desktopImage)
        blitOpaqueAround(0, 0, desktop, desktop->width, desktop->height, s.windows.desktopHole);
}

void planWindowPassFrames(Shell& s, bool crossDown) {
    WindowManager& windows = s.windows;
    planFrameDraws(s, crossDown, windows.plan);
    const ScreenRect left = windows.desktopHole;
    windows.desktopHole = {};
    // Only the clock has been drawn since the desktop picture, on the panel,
    // below every frame area.
    if (!left.empty() && left != plannedDesktopHole(windows.plan) && s.desktopImage)
        pxBlitImage(left.x, left.y, s.desktopImage, left.x, left.y, left.width, left.height, 0);
}

ScreenRect takeFrameHole(WindowManager& windows, int slot) {
    FrameDrawPlan& plan = windows.plan;
    if (!plan.known) return {};
    bool inStep = plan.next < plan.count && plan.slots[plan.next] == slot;
    assert(inStep && "the window pass drew a frame its plan did not have");
    if (!inStep) return {};
    return plan.holes[plan.next++];
}

// The parts are cut to the screen: the GE would cut them anyway.
void blitOpaqueAround(int x, int y, PxImage* image, int width, int height, const ScreenRect& hole) {
    ScreenRect parts[kMostPartsAroundAHole];
    int count = partsAround(intersection({x, y, width, height}, kScreen), hole, parts);
    for (int i = 0; i < count; ++i)
        pxBlitImage(parts[i].x, parts[i].y, image, parts[i].x - x, parts[i].y - y, parts[i].width, parts[i].height, 0);
}

}  // namespace ov
