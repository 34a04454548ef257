// Window slots: the frame of a window rendered once from the theme (edges,
// corners, title-bar buttons, title, black content), its task-bar label, the
// canvas record through which its owner draws, and the exports that create,
// maximise, restore, resize and destroy windows.
//
// Every change to a slot is made on the shell's main thread, between two of
// its frames: an export called from another thread leaves a request and waits
// until the shell's next window pass has carried it out. So the window pass
// never meets a slot half changed or a frame already freed.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "desktop/stackedimage.h"
#include "orvane/shell.h"
#include "platform/console/threads.h"

namespace ov {

namespace {

bool validIndex(int index) { return index >= 0 && index < kWindowSlots; }

void copyMasked(PxImage* source, int sx, int sy, int width, int height, int dx, int dy, PxImage* frame) {
    if (source && width > 0 && height > 0) pxCopyImageMasked(dx, dy, source, sx, sy, width, height, frame);
}

// Lays whole tiles of `tile` from `from` while they end at or before `to`,
// then one tile cut to the gap that is left.
void tileAcross(PxImage* tile, int row, int from, int to, PxImage* frame) {
    int width = widthOf(tile);
    if (width <= 0) return;
    int x = from;
    for (; x + width <= to; x += width) copyMasked(tile, 0, 0, width, tile->height, x, row, frame);
    if (x < to) copyMasked(tile, 0, 0, to - x, tile->height, x, row, frame);
}

void tileDown(PxImage* tile, int column, int from, int to, PxImage* frame) {
    int height = heightOf(tile);
    if (height <= 0) return;
    int y = from;
    for (; y + height <= to; y += height) copyMasked(tile, 0, 0, tile->width, height, column, y, frame);
    if (y < to) copyMasked(tile, 0, 0, tile->width, to - y, column, y, frame);
}

void drawEdgesAndCorners(const OvTheme& theme, int width, int height, bool maximised, PxImage* frame) {
    if (maximised) {
        tileAcross(theme.top, 0, 0, kScreenWidth, frame);
        return;
    }
    copyMasked(theme.topLeft, 0, 0, widthOf(theme.topLeft), heightOf(theme.topLeft), 0, 0, frame);
    copyMasked(theme.topRight, 0, 0, widthOf(theme.topRight), heightOf(theme.topRight), width - widthOf(theme.topRight),
               0, frame);
    copyMasked(theme.bottomLeft, 0, 0, widthOf(theme.bottomLeft), heightOf(theme.bottomLeft), 0,
               height - heightOf(theme.bottomLeft), frame);
    copyMasked(theme.bottomRight, 0, 0, widthOf(theme.bottomRight), heightOf(theme.bottomRight),
               width - widthOf(theme.bottomRight), height - heightOf(theme.bottomRight), frame);
    tileAcross(theme.top, 0, widthOf(theme.topLeft), width - widthOf(theme.topRight), frame);
    tileAcross(theme.bottom, height - heightOf(theme.bottom), widthOf(theme.bottomLeft),
               width - widthOf(theme.bottomRight), frame);
    tileDown(theme.left, 0, heightOf(theme.topLeft), height - heightOf(theme.bottomLeft), frame);
    tileDown(theme.right, width - widthOf(theme.right), heightOf(theme.topRight), height - heightOf(theme.bottomRight),
             frame);
}

}  // namespace

int titleBarButtons(const OvTheme& theme, int32_t flags, bool maximised,
                    TitleBarButton (&buttons)[kMostTitleBarButtons]) {
    int count = 0;
    buttons[count++] = {theme.closeButton, TitleBarButtonKind::Close};
    if (flags & kOvWindowMaximizeButton)
        buttons[count++] = {maximised ? theme.restore : theme.maximize, TitleBarButtonKind::MaximizeOrRestore};
    if (flags & kOvWindowMinimizeButton) buttons[count++] = {theme.minimize, TitleBarButtonKind::Minimize};
    return count;
}

int titleBarButtonRow(const OvTheme& theme, const PxImage* button) {
    return heightOf(theme.top) / 2 - heightOf(button) / (2 * kWindowButtonStates);
}

namespace {

// Lays the buttons' normal states from the right and returns the strip's
// width, gaps included, modulo 256.
uint8_t drawTitleBarButtons(const OvTheme& theme, int32_t flags, bool maximised, int width, PxImage* frame) {
    TitleBarButton buttons[kMostTitleBarButtons];
    int count = titleBarButtons(theme, flags, maximised, buttons);
    int column = width;
    uint8_t strip = 0;
    for (int i = 0; i < count; ++i) {
        PxImage* image = buttons[i].image;
        column -= widthOf(image) + kWindowButtonGap;
        strip = uint8_t(strip + widthOf(image) + kWindowButtonGap);
        desktop::StackedState normal = desktop::stackedState(heightOf(image), kWindowButtonStates, kWindowButtonNormal);
        copyMasked(image, 0, normal.top, widthOf(image), normal.height, column, titleBarButtonRow(theme, image), frame);
    }
    return strip;
}

// The title cut character by character from its end until it is no wider
// than `limit`.
void cutTitle(PxFont* font, const char* title, int limit, char (&text)[kTitleBytes]) {
    std::snprintf(text, sizeof text, "%s", title);
    for (size_t length = std::strlen(text); length > 0 && pxTextWidth(font, text) > limit; --length)
        text[length - 1] = '\0';
}

// The task label and the frame's title. Returns false when the label cannot
// be made.
bool drawTitles(Shell& s, OvWindow& window, int contentWidth, PxImage* frame, PxImage*& label) {
    label = nullptr;
    PxFont* font = s.theme.font;
    if (!font) return true;  // without a font there is no text to show
    pxSetFontSize(font, kTitleFontSize);
    int textHeight = pxTextHeight(font, window.title);
    char text[kTitleBytes];
    cutTitle(font, window.title, contentWidth + window.buttonStripWidth, text);
    int textWidth = pxTextWidth(font, text);
    if (textWidth > 0 && textHeight > 0) {
        label = pxNewSharedImage(int16_t(textWidth), int16_t(textHeight), 0, kTaskLabelBlockName);
        if (!label) return false;
        pxDrawTextToImage(font, 0, textHeight, text, kTitleColour, label);
    }
    window.taskLabelOffset = uint8_t(heightOf(s.theme.buttonBar) / 3 - textHeight);
    pxDrawTextToImage(font, widthOf(s.theme.topLeft), heightOf(s.theme.top) - textHeight / 2 - kTitleLift, text,
                      kTitleColour, frame);
    return true;
}

// Renders the window's frame and task label into `window` (the slot's
// copy). On failure nothing is kept and the slot's images are untouched.
bool buildWindow(Shell& s, OvWindow& window, int32_t width, int32_t height, bool maximised) {
    const OvTheme& theme = s.theme;
    window.draggable = !maximised;
    int frameWidth = widthOf(theme.topLeft) + width + widthOf(theme.topRight);
    int frameHeight = heightOf(theme.top) + height + heightOf(theme.bottom);
    if (width <= 0) width = frameWidth = kScreenWidth;
    if (height <= 0) height = frameHeight = s.windows.maxWindowHeight;
    PxImage* frame = pxNewSharedImage(int16_t(frameWidth), int16_t(frameHeight), 0, kFrameBlockName);
    if (!frame) return false;

    pxFillRect(maximised ? 0 : widthOf(theme.topLeft), heightOf(theme.top), width, height, kContentColour, frame);
    drawEdgesAndCorners(theme, frameWidth, frameHeight, maximised, frame);
    window.buttonStripWidth = drawTitleBarButtons(theme, window.flags, maximised, frameWidth, frame);
    PxImage* label = nullptr;
    if (!drawTitles(s, window, width, frame, label)) {
        pxDeleteSharedImage(frame);
        return false;
    }
    window.frame = frame;
    window.taskLabel = label;
    window.maximised = maximised;
    if (maximised) {
        window.x = window.y = 0;
    } else {
        window.x = int16_t(kScreenWidth / 2 - frameWidth / 2);
        window.y = int16_t(kScreenHeight / 2 - frameHeight / 2);
        window.requestedWidth = int16_t(width);
        window.requestedHeight = int16_t(height);
    }
    return true;
}

void freeImages(OvWindow& window) {
    if (window.frame) pxDeleteSharedImage(window.frame);
    if (window.taskLabel) pxDeleteSharedImage(window.taskLabel);
    window.frame = window.taskLabel = nullptr;
}

// The canvas views the content area inside the frame; its record keeps its
// address for the window's whole life.
bool buildCanvas(const Shell& s, OvWindow& window) {
    if (!window.canvas) window.canvas = new (std::nothrow) PxImage{};
    if (!window.canvas) return false;
    const PxImage& frame = *window.frame;
    PxImage& canvas = *window.canvas;
    canvas = frame;
    canvas.width = int16_t(frame.width - widthOf(s.theme.left) - widthOf(s.theme.right));
    canvas.height = int16_t(frame.height - heightOf(s.theme.top) - heightOf(s.theme.bottom));
    canvas.pixels = frame.pixels + heightOf(s.theme.top) * frame.textureWidth + widthOf(s.theme.left);
    return true;
}

// Builds the slot anew (maximised or in normal size); the old frame and label
// are freed only once the new ones exist, and only then is the rebuild
// signalled to the owner.
void rebuild(Shell& s, OvWindow& window, int32_t width, int32_t height, bool maximised) {
    OvWindow built = window;
    if (!buildWindow(s, built, width, height, maximised)) return;
    freeImages(window);
    window = built;
    buildCanvas(s, window);
    std::atomic_ref<uint8_t>(window.rebuilt).store(1, std::memory_order_release);
}

bool onShellThread(const Shell& s) {
    int shellThread = s.shellThreadId.load(std::memory_order_acquire);
    return shellThread > 0 && sceKernelGetThreadId() == shellThread;
}

WindowRequest& claimRequest(Shell& s) {
    for (;;) {
        for (WindowRequest& request : s.windows.requests) {
            uint8_t expected = kRequestFree;
            if (request.state.compare_exchange_strong(expected, kRequestClaimed)) return request;
        }
        sceKernelDelayThread(kWindowRequestPoll);
    }
}

// Leaves the request for the shell's next window pass and waits for its result.
int handOver(Shell& s, WindowChange change, int index, int32_t owner, const char* title, int32_t width,
             int32_t height, int32_t flags) {
    WindowRequest& request = claimRequest(s);
    request.change = change;
    request.index = index;
    request.owner = owner;
    std::snprintf(request.title, sizeof request.title, "%s", title ? title : "");
    request.width = width;
    request.height = height;
    request.flags = flags;
    request.result = -1;
    request.state.store(kRequestPending, std::memory_order_release);
    while (request.state.load(std::memory_order_acquire) != kRequestDone) sceKernelDelayThread(kWindowRequestPoll);
    int result = request.result;
    request.state.store(kRequestFree, std::memory_order_release);
    return result;
}

int carryOut(Shell& s, WindowChange change, int index, int32_t owner, const char* title, int32_t width,
             int32_t height, int32_t flags) {
    switch (change) {
    case WindowChange::Create: return createWindow(s, owner, title, width, height, flags);
    case WindowChange::ToggleMaximize: toggleMaximize(s, index); return 0;
    case WindowChange::Destroy: destroyWindow(s, index); return 0;
    case WindowChange::Resize: resizeWindow(s, index, width, height); return 0;
    }
    return -1;
}

// On the shell's own thread the change is made at once; from any other it
// is handed over.
int requestChange(WindowChange change, int index, int32_t owner, const char* title, int32_t width, int32_t height,
           int32_t flags) {
    Shell& s = shell();
    if (onShellThread(s)) return carryOut(s, change, index, owner, title, width, height, flags);
    return handOver(s, change, index, owner, title, width, height, flags);
}

}  // namespace

int createWindow(Shell& s, int32_t owner, const char* title, int32_t width, int32_t height, int32_t flags) {
    WindowManager& windows = s.windows;
    int index = 0;
    while (index < kWindowSlots && windows.slots[index].used) ++index;
    if (index == kWindowSlots) return -1;
    OvWindow window{};
    window.flags = flags;
    std::snprintf(window.title, sizeof window.title, "%s", title ? title : "");
    window.requestedWidth = int16_t(width);
    window.requestedHeight = int16_t(height);
    bool maximised = flags & kOvWindowOpensMaximized;
    if (!buildWindow(s, window, maximised ? 0 : width, maximised ? 0 : height, maximised)) return -1;
    if (!buildCanvas(s, window)) {
        freeImages(window);
        return -1;
    }
    window.used = 1;
    window.owner = owner;
    windows.slots[index] = window;
    windows.closeRequested[index].store(0, std::memory_order_release);
    windows.focusedWindow = index;
    return index;
}

void toggleMaximize(Shell& s, int index) {
    if (!validIndex(index)) return;
    OvWindow& window = s.windows.slots[index];
    if (!window.used || !(window.flags & kOvWindowMaximizeButton)) return;
    if (window.maximised) rebuild(s, window, window.requestedWidth, window.requestedHeight, false);
    else rebuild(s, window, 0, 0, true);
}

void destroyWindow(Shell& s, int index) {
    if (!validIndex(index)) return;
    WindowManager& windows = s.windows;
    OvWindow& window = windows.slots[index];
    if (!window.used) return;
    freeImages(window);
    delete window.canvas;
    window = OvWindow{};
    windows.closeRequested[index].store(0, std::memory_order_release);
    if (windows.focusedWindow == index) refocus(windows);
}

void resizeWindow(Shell& s, int index, int32_t width, int32_t height) {
    if (!validIndex(index)) return;
    OvWindow& window = s.windows.slots[index];
    if (!window.used || !(window.flags & kOvWindowMaximizeButton)) return;
    OvWindow built = window;
    built.minimised = built.dragging = 0;
    built.closePressed = built.maximizePressed = built.minimizePressed = 0;
    if (!buildWindow(s, built, width, height, false)) return;
    freeImages(window);
    window = built;
    buildCanvas(s, window);
    std::atomic_ref<uint8_t>(window.rebuilt).store(1, std::memory_order_release);
}

void refocus(WindowManager& windows) {
    windows.focusedWindow = -1;
    for (int i = 0; i < kWindowSlots; ++i)
        if (windows.slots[i].used && !windows.slots[i].minimised) {
            windows.focusedWindow = i;
            return;
        }
}

void serveWindowRequests(Shell& s) {
    for (WindowRequest& request : s.windows.requests) {
        if (request.state.load(std::memory_order_acquire) != kRequestPending) continue;
        request.result = carryOut(s, request.change, request.index, request.owner, request.title, request.width,
                                  request.height, request.flags);
        request.state.store(kRequestDone, std::memory_order_release);
    }
}

}  // namespace ov

using ov::shell;

int ovCreateWindow(int owner, const char* title, int width, int height, int flags) {
    return ov::requestChange(ov::WindowChange::Create, -1, owner, title, width, height, flags);
}

void ovToggleMaximize(int index) {
    if (ov::validIndex(index)) ov::requestChange(ov::WindowChange::ToggleMaximize, index, 0, nullptr, 0, 0, 0);
}

void ovDestroyWindow(int index) {
    if (ov::validIndex(index)) ov::requestChange(ov::WindowChange::Destroy, index, 0, nullptr, 0, 0, 0);
}

void ovResizeWindow(int index, int width, int height) {
    if (ov::validIndex(index)) ov::requestChange(ov::WindowChange::Resize, index, 0, nullptr, width, height, 0);
}

PxImage* ovGetWindowCanvas(int index) { return ov::validIndex(index) ? shell().windows.slots[index].canvas : nullptr; }

int ovTakeRebuiltFlag(int index) {
    if (!ov::validIndex(index)) return 0;
    return std::atomic_ref<uint8_t>(shell().windows.slots[index].rebuilt).exchange(0, std::memory_order_acq_rel);
}

int ovTakeCloseRequest(int index) {
    if (!ov::validIndex(index)) return 0;
    return shell().windows.closeRequested[index].exchange(0, std::memory_order_acq_rel);
}
