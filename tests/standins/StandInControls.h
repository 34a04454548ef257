#pragma once
// What the stand-in modules offer the module harness besides the libraries
// they stand in for: the calls they recorded, and a few things a test can make
// happen during a run. The harness binds these lists; a test reaches them
// through HarnessRun and HarnessControls (tests/harness/ModuleHarness.h).
//
// A recorded call reads "name(arguments)", with " -> result" for a function
// that returns something: ovBeginSession("bramo"), ovGetPanelHeight() -> 32,
// ovCreateWindow(7, "Terminal", 256, 128, 0x11) -> 0, svUpdateMenu(1, 0).
// Texts are quoted, flags in hexadecimal, records by what they are
// (ovGetThemeDir() -> theme "skin/themes/default").
#include "platform/console/module.h"

inline constexpr char kOrvaneStandInLibrary[] = "OrvaneStandIn";
inline constexpr char kStroviaStandInLibrary[] = "StroviaStandIn";

// ovStandInCallCount, ovStandInCall(index): the calls of the Orvane exports
//   so far, oldest first; the text lives until the module goes.
// ovStandInRequestClose(index): as if the close button of window `index` had
//   been released: its next ovTakeCloseRequest gives 1.
// ovStandInPressMaximize(index): as if its maximise (or restore) button had
//   been released: the desktop loop toggles the window's size at its next
//   pass, so the owner's next ovTakeRebuiltFlag gives 1.
// ovStandInSetMenuOpen(open): whether the desktop loop keeps the start menu
//   open (it is, from the start, when a start menu is there).
#define ORVANE_STAND_IN_EXPORTS(X, L)                                 \
    X(L, 0x0E5A0001, int, ovStandInCallCount, (void))                 \
    X(L, 0x0E5A0002, const char*, ovStandInCall, (int index))         \
    X(L, 0x0E5A0003, void, ovStandInRequestClose, (int index))        \
    X(L, 0x0E5A0004, void, ovStandInPressMaximize, (int index))       \
    X(L, 0x0E5A0005, void, ovStandInSetMenuOpen, (int open))
#define ORVANE_STAND_IN_LIBRARY kOrvaneStandInLibrary

// svStandInCallCount, svStandInCall(index): the calls of the Strovia exports
//   so far, oldest first.
#define STROVIA_STAND_IN_EXPORTS(X, L)                                \
    X(L, 0x0E5B0001, int, svStandInCallCount, (void))                 \
    X(L, 0x0E5B0002, const char*, svStandInCall, (int index))
#define STROVIA_STAND_IN_LIBRARY kStroviaStandInLibrary

#if defined(ORVANE_IMPLEMENTATION)
ORVANE_STAND_IN_EXPORTS(ZV_FUNCTION_DECLARATION, kOrvaneStandInLibrary)
#endif
#if defined(STROVIA_IMPLEMENTATION)
STROVIA_STAND_IN_EXPORTS(ZV_FUNCTION_DECLARATION, kStroviaStandInLibrary)
#endif

namespace nid {
ORVANE_STAND_IN_EXPORTS(ZV_NID_CONSTANT, kOrvaneStandInLibrary)
STROVIA_STAND_IN_EXPORTS(ZV_NID_CONSTANT, kStroviaStandInLibrary)
}  // namespace nid
