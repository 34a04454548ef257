#pragma once
// Strovia, the start menu: the panel in the bottom-left corner that the shell
// opens with its start button, with favourites that launch programs, the
// application groups and the leave list (suspend, standby, exit).
//
// Library "Strovia"; every function is bound by its 32-bit identifier. Inside
// the start menu (STROVIA_IMPLEMENTATION) the names are the functions; in an
// importing module (the shell, the stand-in start menu of the tests) they are
// slots the loader fills.
//
// Both functions run on the shell's main thread, one at a time.
#include <cstdint>

#include "platform/console/module.h"

inline constexpr char kStroviaLibrary[] = "Strovia";

// svInitMenu: reads the menu file and renders the lists, once, after the
//   shell has loaded its theme and panel and before its desktop loop.
// svUpdateMenu: draws the open menu over the frame and handles the pointer,
//   once per frame while the shell keeps the menu open. `pressed`: Cross is
//   down in this frame's sample; `held`: Cross was already down in the
//   previous frame (a click is pressed and not held). Only the low byte of
//   each flag is read.
#define STROVIA_EXPORTS(X, L)                                   \
    X(L, 0x1FD00FFE, void, svInitMenu, (void))                  \
    X(L, 0x83388491, void, svUpdateMenu, (int pressed, int held))

#define STROVIA_LIBRARY kStroviaLibrary

#if defined(STROVIA_IMPLEMENTATION)
STROVIA_EXPORTS(ZV_FUNCTION_DECLARATION, kStroviaLibrary)
#else
STROVIA_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kStroviaLibrary)
#endif

namespace nid {
STROVIA_EXPORTS(ZV_NID_CONSTANT, kStroviaLibrary)
}  // namespace nid
