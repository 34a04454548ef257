#pragma once
// The shell's insides, shared by its source files: the layout numbers in one
// table, the whole module state in one struct, and the steps the main thread
// runs (start-up, then the desktop loop).
//
// Threads: the shell's main thread ("user_main", priority 15) runs start-up
// and the loop; the loading thread draws the loading screen while start-up
// loads; the login screen's thread calls ovBeginSession. They share only the
// flags marked "polled" below, each written with single atomic stores. No
// lock is taken: the console's one CPU runs one thread at a time, and the
// atomics keep the compiler from caching a polled value across the waits.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <span>

#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "platform/console/rtc.h"
#include "strovia/strovia.h"

namespace ov {

// --- Layout and timing -------------------------------------------------------

constexpr uint32_t kOpaqueBlack = 0xFF000000;

// Threads.
constexpr int kMainThreadPriority = 15;
constexpr int kMainThreadStack = 256 * 1024;
constexpr char kLoadingThreadName[] = "user_loading_thread";
constexpr int kLoadingThreadPriority = 30;
constexpr int kLoadingThreadStack = 4096;

// Pauses of the start-up, in microseconds.
constexpr uint32_t kLoginPollPause = 300000;
constexpr uint32_t kFirstLoadingPause = 300000;
constexpr uint32_t kLoadingStepPause = 100000;
// After the last pause, how often to look whether the loading thread is gone.
constexpr uint32_t kLoadingEndPoll = 10000;

// Path buffers, cleared before each path is built.
constexpr int kSettingsPathBytes = 2048;
constexpr int kLoadingPathBytes = 512;
constexpr int kPathBytes = 1024;
// The settings file's line and word buffers.
constexpr int kSettingsLineBytes = 512;

// Directories and file names of the installation tree.
constexpr char kSettingsFormat[] = "%s/home/%s/config.ini";
constexpr char kThemeDirFormat[] = "skin/themes/%s";
constexpr char kCursorDirFormat[] = "skin/cursors/%s";
constexpr char kThemeLine[] = "theme = %511s";
constexpr char kCursorsLine[] = "cursors = %511s";
constexpr char kFallbackThemeName[] = "default";
constexpr char kFallbackCursorSetName[] = "default";
constexpr char kLoadingImageFormat[] = "%s/loading.png";
constexpr char kLoadingStateImageFormat[] = "%s/loading_state.png";
constexpr char kArrowFormat[] = "%s/arrow.png";
constexpr char kWallpaperFormat[] = "home/%s/background.png";
constexpr char kBarFormat[] = "%s/bar.png";
constexpr char kStartButtonFormat[] = "%s/strovia.png";
constexpr char kFontFormat[] = "%s/font.ttf";
constexpr int kThemeFontSize = 12;

// The loading screen: the picture at (0, 0), the progress bar over it.
constexpr int kProgressColumn = 88;
constexpr int kProgressRow = 101;
constexpr int kProgressStepWidth = 52;
constexpr int16_t kLoadingFirstState = 1;
constexpr int16_t kLoadingWholeBarState = 5;
constexpr int16_t kLoadingDoneState = 6;

// Images stacked vertically: the start button's normal, hover and open states.
constexpr int kStartButtonStates = 3;
constexpr int kStartButtonNormal = 0;
constexpr int kStartButtonHover = 1;
constexpr int kStartButtonOpen = 2;
constexpr int kStartButtonColumn = 2;
constexpr int kTaskButtonStates = 2;

// The start menu's area above the panel.
constexpr int kMenuWidth = 217;
constexpr int kMenuHeight = 222;

// The clock at the panel's right end.
constexpr char kClockFormat[] = "%2.2i:%2.2i";
constexpr int16_t kClockWidth = 44;
constexpr int16_t kClockHeight = 20;
constexpr int kClockFontSize = 15;
constexpr int kClockPenColumn = 2;
constexpr int kClockBaseline = 16;
constexpr uint32_t kClockColour = 0xFFFFFFFF;

// Windows: three slots, their frames built from the theme, their entries in
// the panel's task bar from column 36.
constexpr int kWindowSlots = kOvWindowSlots;
constexpr int kTaskPositions = 4;
constexpr int kTaskEntryFirstColumn = 36;
constexpr int kTaskEntryRowInPanel = 2;
constexpr int kTaskLabelInset = 2;  // from the entry's left edge and from its row
constexpr int kWindowButtonGap = 2;
constexpr int kWindowButtonStates = 3;  // normal, hover, pressed
constexpr int kWindowButtonNormal = 0;
constexpr int kWindowButtonHover = 1;
constexpr int kWindowButtonPressed = 2;
constexpr int kTaskEntryNormal = 0;
constexpr int kTaskEntryActive = 1;
constexpr int kTitleFontSize = 14;
constexpr int kTitleBytes = 64;
constexpr int kTitleLift = 2;  // the title's baseline above the title bar's middle plus half its height
constexpr uint32_t kContentColour = 0xFF000000;
constexpr uint32_t kTitleColour = 0xFFFFFFFF;
constexpr char kFrameBlockName[] = "buf";
constexpr char kTaskLabelBlockName[] = "task";
// Window changes asked for from other threads: how many may wait at once,
// and how often a waiting caller looks whether the shell has done its change.
constexpr int kWindowRequestSlots = 8;
constexpr uint32_t kWindowRequestPoll = 2000;
// What lies under a frame drawn later in the pass is left out, in up to four
// blits around the hole. A blit's own cost (its list, the GE's start, the
// wait) is about that of copying this many pixels (DesktopBench on the PC),
// so a hole is left only where it saves more pixels than its blits cost.
constexpr int kMostPartsAroundAHole = 4;
constexpr int kPixelsCopiedInABlitsTime = 4096;

// The pointer starts in the middle of the screen.
constexpr int16_t kPointerStartX = kScreenWidth / 2;
constexpr int16_t kPointerStartY = kScreenHeight / 2;

// Processor, its clock generator and bus, in MHz.
constexpr int kPllFrequency = 333;
constexpr int kCpuFrequency = 333;
constexpr int kBusFrequency = 166;

constexpr int kUserNameBytes = 32;

// --- State --------------------------------------------------------------------

// Everything the desktop loop keeps between passes.
struct DesktopLoop {
    CtrlData pad;
    int16_t previousX, previousY;
    uint8_t crossHeld;
    uint8_t menuOpen;
    uint8_t windowInputAllowed;
    PxImage* clockImage;
    int16_t clockRow;
    RtcDateTime now, lastClockTime;
    int16_t menuWidth, menuHeight;
};

// A change to a window slot asked for from a thread other than the shell's
// main thread: the caller fills it, marks it pending and waits; the shell's
// next window pass carries it out and marks it done.
enum class WindowChange : uint8_t { Create, ToggleMaximize, Destroy, Resize };
enum WindowRequestState : uint8_t { kRequestFree, kRequestClaimed, kRequestPending, kRequestDone };
struct WindowRequest {
    std::atomic<uint8_t> state;
    WindowChange change;
    int index;
    int32_t owner;
    char title[kTitleBytes];
    int32_t width, height, flags;
    int result;
};

// A rectangle of the screen, in pixels.
struct ScreenRect {
    int x, y, width, height;
    bool empty() const { return width <= 0 || height <= 0; }
    int area() const { return empty() ? 0 : width * height; }
    bool operator==(const ScreenRect&) const = default;
};

// The frames a pass is going to draw, in their order, each with the screen
// area its opaque blit covers and its hole: the part of that area a frame
// drawn later in the same pass covers again, which need not be drawn. Made
// only for passes in which no window can change before its frame is drawn
// (see framecover.cpp); `known` is clear otherwise.
constexpr int kMostFrameDraws = kWindowSlots + 1;  // every window, one of them twice
struct FrameDrawPlan {
    uint8_t known;
    int count;
    int slots[kMostFrameDraws];
    ScreenRect areas[kMostFrameDraws];
    ScreenRect holes[kMostFrameDraws];
    int next;  // the draw the pass comes to next
};

// The windows and everything the window pass keeps.
struct WindowManager {
    OvWindow slots[kWindowSlots];
    int32_t focusedWindow = -1;
    int16_t maxWindowHeight;
    int16_t taskButtonHeight;
    uint8_t taskPositionTaken[kTaskPositions];
    uint8_t focusClicked;
    uint8_t drawnThisPass[kWindowSlots];
    // Set when the close button was released on the window; its owner takes it.
    std::atomic<uint8_t> closeRequested[kWindowSlots];
    WindowRequest requests[kWindowRequestSlots];
    // This pass's frame draws, and the part of the desktop picture left out
    // for them.
    FrameDrawPlan plan;
    ScreenRect desktopHole;
};

// The whole shell, one instance per module.
struct Shell {
    // Written by the login screen's thread, polled by the main thread.
    char userName[kUserNameBytes];
    std::atomic<uint8_t> loggedIn;
    std::atomic<int32_t> shellThreadId;
    // Written by the main thread, polled by the loading thread.
    std::atomic<int16_t> loadingState;
    // Set by the loading thread just before it ends itself.
    std::atomic<uint8_t> loadingThreadRunning;
    PxImage* loadingImage;
    PxImage* loadingStateImage;

    OvTheme theme;
    OvPointer pointer;
    PxImage* desktopImage;
    PxImage* startButton;
    int16_t startButtonWidth;
    int16_t panelTop;
    WindowManager windows;
    // Set once the theme and the panel are loaded: window owners wait for it.
    std::atomic<uint8_t> desktopSetUp;

    DesktopLoop loop;
};

Shell& shell();

// --- Steps -----------------------------------------------------------------------

// Builds a path into a zeroed buffer of `bytes`; a path that does not fit is
// cut (and then names no file of the tree). Returns whether it fitted.
bool formatPath(char* buffer, int bytes, const char* format, ...) __attribute__((format(printf, 3, 4)));

template <int Bytes, typename... Parts>
bool buildPath(char (&buffer)[Bytes], const char* format, Parts... parts) {
    return formatPath(buffer, Bytes, format, parts...);
}

// Start-up (session.cpp): the main function of "user_main".
int shellMain(uint32_t argumentLength, void* argument);

// The settings file (settings.cpp): fills the theme and cursor directories.
void readSettings(Shell& s);
// The same from an open file; exposed for tests.
void readSettingsFrom(std::FILE* file, OvTheme& theme, OvPointer& pointer);
// The directories when there is no settings file to read.
void useFallbackSettings(OvTheme& theme, OvPointer& pointer);

// The loading screen (loading.cpp).
void startLoadingScreen(Shell& s);
void setLoadingState(Shell& s, int16_t state);
// Waits until the loading thread has ended itself (returns at once when it
// never ran).
void waitForLoadingScreenEnd(Shell& s);
// Width of the progress bar at `state` for a bar image `barWidth` wide; 0 for
// states that draw no bar.
int progressWidth(int16_t state, int barWidth);

// The theme and the desktop picture (theme.cpp, desktop.cpp).
void loadPointerImage(Shell& s);
void loadTheme(Shell& s);
void composeDesktop(Shell& s);
// Row where the start button's states are drawn.
int startButtonRow(const Shell& s);

// The desktop loop (loop.cpp, clock.cpp, pointer.cpp, startbutton.cpp, windows.cpp).
[[noreturn]] void runDesktopLoop(Shell& s);
// The loop's set-up, once before the first pass.
void setUpDesktopLoop(Shell& s);
// A pass's drawing, from the desktop picture to the flip, for the sample read
// into the loop state.
void drawDesktopFrame(Shell& s, bool crossDown);
void rebuildClock(Shell& s);
void updateClock(Shell& s);
// Only the minute is compared: a change of exactly whole hours waits for the
// next change of the minute.
bool clockNeedsRebuild(const RtcDateTime& last, const RtcDateTime& now);
bool pointerIn(const OvPointer& pointer, int x, int y, int width, int height);
bool previousPointerIn(const DesktopLoop& loop, int x, int y, int width, int height);
// The start menu's area above the panel, edges included.
bool pointerInMenuArea(const Shell& s);
void handleStartButton(Shell& s, bool crossDown);
void drawStartMenu(Shell& s, bool crossDown);
void windowPass(Shell& s, uint8_t crossHeld);

// A title-bar button: close, maximise (restore while maximised), minimise.
enum class TitleBarButtonKind : uint8_t { Close, MaximizeOrRestore, Minimize };
struct TitleBarButton {
    PxImage* image;
    TitleBarButtonKind kind;
};
constexpr int kMostTitleBarButtons = 3;
// The buttons of a window with `flags`, right to left; returns their count.
int titleBarButtons(const OvTheme& theme, int32_t flags, bool maximised,
                    TitleBarButton (&buttons)[kMostTitleBarButtons]);
// The row in the frame where a button's states are drawn.
int titleBarButtonRow(const OvTheme& theme, const PxImage* button);

inline int16_t widthOf(const PxImage* image) { return image ? image->width : 0; }
inline int16_t heightOf(const PxImage* image) { return image ? image->height : 0; }

// Window slots (windows.cpp): the changes, carried out on the shell's thread.
int createWindow(Shell& s, int32_t owner, const char* title, int32_t width, int32_t height, int32_t flags);
void toggleMaximize(Shell& s, int index);
void destroyWindow(Shell& s, int index);
void resizeWindow(Shell& s, int index, int32_t width, int32_t height);
// Carries out the changes other threads asked for.
void serveWindowRequests(Shell& s);
// focusedWindow = the first used slot that is not minimised, or -1.
void refocus(WindowManager& windows);

// Whether the window is on the desktop: used and not minimised.
inline bool windowShown(const OvWindow& window) { return window.used && !window.minimised; }
// The window the window pass draws a second time, just before the focused
// one, once a click has moved the focus: slot 1 while slot 0 has the focus,
// else slot 0; -1 for none.
int slotDrawnAgain(const WindowManager& windows);

// Frames cover what lies under them (framecover.cpp).
// Plans the frame draws of a pass over the windows as they are now;
// `crossDown` is Cross in the pass's sample (a press may change windows in
// the middle of the pass, and then nothing is planned).
void planFrameDraws(const Shell& s, bool crossDown, FrameDrawPlan& plan);
// The part of the desktop picture the planned draws cover, if leaving it out
// is worth its blits; empty otherwise.
ScreenRect plannedDesktopHole(const FrameDrawPlan& plan);
// Draws the desktop picture but for the part this pass's frames will cover.
void drawDesktopPicture(Shell& s, bool crossDown);
// Plans the window pass's frame draws once the windows' requests are served,
// and draws the part of the desktop picture left out for frames that are no
// longer there.
void planWindowPassFrames(Shell& s, bool crossDown);
// The planned hole of the pass's next frame draw, which must be `slot`'s;
// empty when the pass has no plan.
ScreenRect takeFrameHole(WindowManager& windows, int slot);
// The parts of `area` outside `hole`, at most four, into `parts`; returns
// their count. An area the hole misses is its own one part.
int partsAround(const ScreenRect& area, const ScreenRect& hole, ScreenRect (&parts)[kMostPartsAroundAHole]);
// Draws `width` x `height` of `image` from its top-left corner at (x, y),
// opaque, but for the part inside `hole`: one blit for each part around it,
// cut to the screen.
void blitOpaqueAround(int x, int y, PxImage* image, int width, int height, const ScreenRect& hole);

// Draws the whole image at (x, y); nothing for a null image.
void blitWhole(int x, int y, PxImage* image, int blend);
// Draws state k of a stacked image at (x, y); nothing for a null image.
void blitState(int x, int y, PxImage* image, int states, int k, int blend);

// Whether the start menu's library is there (its imports were resolved).
bool startMenuPresent();
// Every function the shell imports, with its slot.
std::span<const ZvImport> importTable();

}  // namespace ov
