// The shell's hit tests: the desktop's one rule, on the pointer's position
// now and on its position before this pass's move.
#include "desktop/pointer.h"
#include "orvane/shell.h"

namespace ov {

bool pointerIn(const OvPointer& pointer, int x, int y, int width, int height) {
    return desktop::pointerIn(pointer, x, y, width, height);
}

bool previousPointerIn(const DesktopLoop& loop, int x, int y, int width, int height) {
    return desktop::pointerIn(loop.previousX, loop.previousY, x, y, width, height);
}

}  // namespace ov
