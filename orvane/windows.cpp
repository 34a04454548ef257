// The window pass and the window exports. FIXME: windows come with the window
// slots; until then there is nothing to draw and no window can be made.
#include "orvane/shell.h"

namespace ov {

void windowPass(Shell&, uint8_t) {}

}  // namespace ov

int ovCreateWindow(int, const char*, int, int, int) { return -1; }
void ovToggleMaximize(int) {}
void ovDestroyWindow(int) {}
void ovResizeWindow(int, int, int) {}
PxImage* ovGetWindowCanvas(int) { return nullptr; }
int ovTakeRebuiltFlag(int) { return 0; }
int ovTakeCloseRequest(int) { return 0; }
