// The window pass: task entries, focus, dragging, frames and their buttons.
#include "orvane/shell.h"

namespace ov {

// FIXME: windows come with the window slots; until then there is nothing to draw.
void windowPass(Shell&, uint8_t) {}

}  // namespace ov
