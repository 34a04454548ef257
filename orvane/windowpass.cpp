// The window pass, once per desktop pass between the desktop picture and the
// start button: each window's task entry, focus and dragging, its frame and
// its title-bar buttons, the focused window drawn last.
#include <algorithm>
#include <atomic>

#include "orvane/shell.h"

namespace ov {

namespace {

// Maximize and Restore are kept apart here though one title-bar button does both; actionOf picks
// between them from the window's maximised flag.
enum class ButtonAction { Close, Maximize, Restore, Minimize };

// What this pass's sample says, and what the pass before left.
struct PassInput {
    // crossDown is Cross in this pass's sample and crossHeld is Cross in the pass before, so
    // click() is true only on the pass in which Cross goes down.
    bool crossDown;
    bool crossHeld;
    bool click() const { return crossDown && !crossHeld; }
};

// Marks every other slot minimised, unused ones included; called when a maximised window is
// brought forward and when a window is maximised.
void minimizeOthers(WindowManager& windows, int slot) {
    for (int i = 0; i < kWindowSlots; ++i)
        if (i != slot) windows.slots[i].minimised = 1;
}

// Hands out positions left to right in the order the entries are drawn; windowPass clears them
// every pass. With all four taken, the last position is returned again and entries share it.
int takeTaskPosition(WindowManager& windows) {
    for (int p = 0; p < kTaskPositions; ++p)
        if (!windows.taskPositionTaken[p]) {
            windows.taskPositionTaken[p] = 1;
            return p;
        }
    return kTaskPositions - 1;
}

void drawTaskEntryState(const Shell& s, int x, int y, int state) {
    blitState(x, y, s.theme.buttonBar, kTaskButtonStates, state, 1);
}

// The entry's column is 36 plus its position times the bar image's width: with a 60-pixel bar, the
// second entry drawn is at column 96.
void taskEntry(Shell& s, int slot, const PassInput& input) {
    WindowManager& windows = s.windows;
    OvWindow& window = windows.slots[slot];
    int entryWidth = widthOf(s.theme.buttonBar);
    int x = kTaskEntryFirstColumn + takeTaskPosition(windows) * entryWidth;
    int y = s.panelTop + kTaskEntryRowInPanel;
    bool active = slot == windows.focusedWindow && !window.minimised;
    drawTaskEntryState(s, x, y, active ? kTaskEntryActive : kTaskEntryNormal);
    // Reacts only to hovering or a fresh press: a held Cross is ignored, so one press acts once.
    if (pointerIn(s.pointer, x, y, entryWidth, windows.taskButtonHeight) && !input.crossHeld) {
        if (!input.crossDown) {
            drawTaskEntryState(s, x, y, kTaskEntryActive);
        } else if (slot == windows.focusedWindow && (window.flags & kOvWindowMinimizeButton)) {
            window.minimised = !window.minimised;
            refocus(windows);
        } else {
            if (window.maximised) minimizeOthers(windows, slot);
            windows.focusedWindow = slot;
            window.minimised = 0;
        }
    }
    // The label stays inside its entry, whatever its width.
    if (PxImage* label = window.taskLabel)
        pxBlitImage(x + kTaskLabelInset, s.panelTop + window.taskLabelOffset + kTaskLabelInset, label, 0, 0,
                    std::min<int>(label->width, entryWidth - 2 * kTaskLabelInset), label->height, 1);
}

// Dereferences the frame, so the window must have one.
bool previousPointerOnFrame(const Shell& s, const OvWindow& window) {
    return previousPointerIn(s.loop, window.x, window.y, window.frame->width, window.frame->height);
}

// Both click tests use the pointer's position from before this pass's move.
void focusAndDrag(Shell& s, int slot, const PassInput& input) {
    WindowManager& windows = s.windows;
    OvWindow& window = windows.slots[slot];
    // A drag moves the window by the pointer's movement since the last pass. The row is taken only
    // while the title bar's bottom stays above the panel: with y 100, a move of 20, a 20-row top
    // and the panel at 250, 120 + 20 < 250 and the window moves. The column is not bounded.
    if (input.crossDown && window.dragging) {
        window.x = int16_t(window.x + s.pointer.x - s.loop.previousX);
        int row = window.y + s.pointer.y - s.loop.previousY;
        if (row + heightOf(s.theme.top) < s.panelTop) window.y = int16_t(row);
    }
    // Beyond this point only a fresh press matters; releasing Cross ends any drag.
    if (input.crossHeld) return;
    if (!input.crossDown) {
        window.dragging = 0;
        return;
    }
    int focused = windows.focusedWindow;
    // A press on this frame takes the focus only when it is not also on the focused window's
    // frame, since that window is drawn on top.
    if (previousPointerOnFrame(s, window) && (focused < 0 || !previousPointerOnFrame(s, windows.slots[focused]))) {
        windows.focusedWindow = slot;
        windows.focusClicked = 1;
    }
    // A drag starts only on the focused window's title bar, minus the button strip at its right.
    if (window.draggable && slot == windows.focusedWindow &&
        previousPointerIn(s.loop, window.x, window.y, window.frame->width - window.buttonStripWidth,
                          heightOf(s.theme.top)))
        window.dragging = 1;
}

void act(Shell& s, int slot, ButtonAction action) {
    WindowManager& windows = s.windows;
    switch (action) {
    // Close only raises the flag; the window's owner takes it.
    case ButtonAction::Close: windows.closeRequested[slot].store(1, std::memory_order_release); break;
    case ButtonAction::Maximize:
        toggleMaximize(s, slot);
        minimizeOthers(windows, slot);
        break;
    case ButtonAction::Restore: toggleMaximize(s, slot); break;
    case ButtonAction::Minimize:
        windows.slots[slot].minimised = 1;
        refocus(windows);
        break;
    }
}

// Each kind has its own pressed flag on the window, so a press is tracked per button across
// passes.
uint8_t& pressedFlag(OvWindow& window, TitleBarButtonKind kind) {
    switch (kind) {
    case TitleBarButtonKind::Close: return window.closePressed;
    case TitleBarButtonKind::MaximizeOrRestore: return window.maximizePressed;
    case TitleBarButtonKind::Minimize: break;
    }
    return window.minimizePressed;
}

ButtonAction actionOf(const OvWindow& window, TitleBarButtonKind kind) {
    switch (kind) {
    case TitleBarButtonKind::Close: return ButtonAction::Close;
    case TitleBarButtonKind::MaximizeOrRestore: return window.maximised ? ButtonAction::Restore : ButtonAction::Maximize;
    case TitleBarButtonKind::Minimize: break;
    }
    return ButtonAction::Minimize;
}

// Runs the title-bar buttons right to left. Returns true when one acted (the
// window may then have been rebuilt).
bool runTitleBarButtons(Shell& s, int slot, const PassInput& input) {
    OvWindow& window = s.windows.slots[slot];
    TitleBarButton buttons[kMostTitleBarButtons];
    int count = titleBarButtons(s.theme, window.flags, window.maximised, buttons);
    // Buttons run from the frame's right edge leftwards, each stepping left by its width plus the
    // gap: a 200-wide frame at column 10 with a 16-wide button puts that button at column 192.
    int column = window.x + window.frame->width;
    for (int i = 0; i < count; ++i) {
        PxImage* button = buttons[i].image;
        int stateHeight = heightOf(button) / kWindowButtonStates;
        column -= widthOf(button) + kWindowButtonGap;
        int row = window.y + titleBarButtonRow(s.theme, button);
        uint8_t& pressed = pressedFlag(window, buttons[i].kind);
        // A button acts only when pressed and later released with the pointer still over it, in
        // the focused window; leaving the button at any time drops the press.
        if (!pointerIn(s.pointer, column, row, widthOf(button), stateHeight)) {
            pressed = 0;
        } else if (input.click()) {
            blitState(column, row, button, kWindowButtonStates, kWindowButtonPressed, 1);
            pressed = 1;
        } else if (input.crossHeld) {
            if (pressed) blitState(column, row, button, kWindowButtonStates, kWindowButtonPressed, 1);
        } else {
            blitState(column, row, button, kWindowButtonStates, kWindowButtonHover, 1);
            if (pressed && slot == s.windows.focusedWindow) {
                pressed = 0;
                act(s, slot, actionOf(window, buttons[i].kind));
                // Stops at once, because the action may have rebuilt or minimised the window.
                return true;
            }
        }
    }
    return false;
}

// The frame is drawn opaque and never over the panel. While the pointer is in
// the open start menu's area the buttons neither press nor act.
void drawWindow(Shell& s, int slot, const PassInput& input) {
    OvWindow& window = s.windows.slots[slot];
    // Marked drawn before the null-frame check so the second loop does not come back to it; the
    // hole is taken first so the plan's draws stay in step with the pass.
    s.windows.drawnThisPass[slot] = 1;
    ScreenRect hole = takeFrameHole(s.windows, slot);
    PxImage* frame = window.frame;
    if (!frame) return;
    // The frame is cut at the panel: at row 200 with the panel at 250, an 80-row frame draws 50
    // rows.
    int height = std::min<int>(frame->height, s.panelTop - window.y);
    if (height > 0) blitOpaqueAround(window.x, window.y, frame, frame->width, height, hole);
    if (!s.loop.windowInputAllowed) return;
    int strip = window.buttonStripWidth;
    if (!pointerIn(s.pointer, window.x + frame->width - strip, window.y, strip, heightOf(s.theme.top))) return;
    runTitleBarButtons(s, slot, input);
}

}  // namespace

void windowPass(Shell& s, uint8_t crossHeld) {
    // Requests are served before the frames are planned, so the plan sees the windows as they will
    // be drawn.
    serveWindowRequests(s);
    WindowManager& windows = s.windows;
    PassInput input = {(s.loop.pad.buttons & kCtrlCross) != 0, crossHeld != 0};
    planWindowPassFrames(s, input.crossDown);
    std::fill(std::begin(windows.taskPositionTaken), std::end(windows.taskPositionTaken), 0);
    std::fill(std::begin(windows.drawnThisPass), std::end(windows.drawnThisPass), 0);
    for (int slot = 0; slot < kWindowSlots; ++slot) {
        OvWindow& window = windows.slots[slot];
        if (!window.used) continue;
        taskEntry(s, slot, input);
        if (window.minimised) continue;
        // Clearing dragging whenever Cross was not held before means a drag lasts only as long as
        // the press that started it.
        if (!input.crossHeld) window.dragging = 0;
        if (s.loop.windowInputAllowed) focusAndDrag(s, slot, input);
        // The focused window is left out here so it can be drawn last, on top of the others.
        if (slot != windows.focusedWindow) drawWindow(s, slot, input);
    }
    // A window that had the focus at its turn but lost it later in this pass
    // (a task entry further right was clicked) is drawn all the same.
    for (int slot = 0; slot < kWindowSlots; ++slot)
        if (windowShown(windows.slots[slot]) && !windows.drawnThisPass[slot] && slot != windows.focusedWindow)
            drawWindow(s, slot, input);
    // The focused window is drawn after the window drawn again, so it stays on top.
    if (int again = slotDrawnAgain(windows); again >= 0) drawWindow(s, again, input);
    if (windows.focusedWindow >= 0 && windowShown(windows.slots[windows.focusedWindow]))
        drawWindow(s, windows.focusedWindow, input);
}

}  // namespace ov
