// The pointer follows the analog stick, one step a pass on each axis, and the
// shell's hit tests ask where it is.
#include "orvane/shell.h"

namespace ov {

void movePointer(OvPointer& pointer, const CtrlData& pad) {
    pointer.x = zv::rules::movedPointerAxis(pointer.x, pad.stickX, kPointerLastColumn);
    pointer.y = zv::rules::movedPointerAxis(pointer.y, pad.stickY, kPointerLastRow);
}

bool pointerIn(const OvPointer& pointer, int x, int y, int width, int height) {
    return zv::rules::pointIn(pointer.x, pointer.y, x, y, width, height);
}

bool previousPointerIn(const DesktopLoop& loop, int x, int y, int width, int height) {
    return zv::rules::pointIn(loop.previousX, loop.previousY, x, y, width, height);
}

}  // namespace ov
