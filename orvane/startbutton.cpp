// The start button and the start menu it opens. The menu is the start menu
// module's to draw; whether it is open is the shell's alone.
#include "orvane/shell.h"

namespace ov {

namespace {

void drawStartButtonState(const Shell& s, int state) {
    blitState(kStartButtonColumn, startButtonRow(s), s.startButton, kStartButtonStates, state, 1);
}

bool pointerOnStartButton(const Shell& s) {
    return pointerIn(s.pointer, 0, s.panelTop, s.startButtonWidth, kScreenHeight - s.panelTop);
}

}  // namespace

bool pointerInMenuArea(const Shell& s) {
    return pointerIn(s.pointer, 0, s.panelTop - s.loop.menuHeight, s.loop.menuWidth, s.loop.menuHeight);
}

// A click on the button (its whole column span of the panel, from column 0)
// opens or closes the menu; a click outside both the button and the menu's
// area closes it.
void handleStartButton(Shell& s, bool crossDown) {
    DesktopLoop& loop = s.loop;
    bool click = crossDown && !loop.crossHeld;
    if (pointerOnStartButton(s)) {
        drawStartButtonState(s, kStartButtonHover);
        if (click) loop.menuOpen = !loop.menuOpen;
    } else if (click && !pointerInMenuArea(s)) {
        loop.menuOpen = 0;
    }
}

// The open menu draws itself over everything drawn so far.
void drawStartMenu(Shell& s, bool crossDown) {
    if (!s.loop.menuOpen) return;
    drawStartButtonState(s, kStartButtonOpen);
    if (startMenuPresent()) svUpdateMenu(crossDown, s.loop.crossHeld);
}

}  // namespace ov
