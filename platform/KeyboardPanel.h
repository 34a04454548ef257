#pragma once
// The look of the on-screen keyboard: a panel over the middle of the screen
// with the prompt, the text typed so far with its caret, and the key grid,
// painted with the CPU in the 8 x 8 font.
#include <string>
#include <string_view>

#include "platform/CpuPainter.h"
#include "platform/KeyboardKeyGrid.h"

namespace zv {

// What one frame of the panel shows.
struct KeyboardPanelView {
    std::u16string_view prompt;
    std::u16string_view text;
    size_t characterLimit = 0;  // shown beside the prompt as "count/limit"
    bool masked = false;        // the text shows as one '*' per character
    bool caretVisible = true;
    bool selectedKeyPressed = false;  // Cross is held on the selected key
    const KeyboardKeyGrid* grid = nullptr;
};

class KeyboardPanel {
public:
    // Where the panel lies on the 480 x 272 screen; nothing is painted outside.
    static PaintRect bounds();
    // Where the key at cell (row, column) of the grid lies, for a key spanning
    // `columnSpan` columns.
    static PaintRect keyBounds(int row, int column, int columnSpan);
    // Where the first character of the typed text lies.
    static PaintRect textBounds();

    static void paint(CpuPainter& painter, const KeyboardPanelView& view);

    // The glyph the panel shows for a 16-bit unit of the prompt or the text:
    // printable ASCII as itself, a sign-widened byte (0xFF80-0xFFFF, as
    // 8-bit prompts arrive) as the byte's glyph, other controls as nothing
    // (0) and anything else as '?'.
    static char glyphFor(char16_t unit);
};

}  // namespace zv
