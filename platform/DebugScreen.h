#pragma once
// The host side of the debug text screen (platform/console/debugscreen.h).
// Text printed before debugScreenInit never reaches the screen: the start
// menu's trace lines are printed so, and only show on stderr when the run
// asks for them (zorvel --trace-menu).

namespace zv {

enum class TextBeforeDebugScreen { Drop, ToStderr };

// Where text printed before the debug screen is set up goes (dropped at start).
void setTextBeforeDebugScreen(TextBeforeDebugScreen where);

// Forgets the debug screen's set-up, cursor and colour, and drops text
// printed before the set-up again (tests).
void resetDebugScreen();

}  // namespace zv
