/*
 * Paints the on-screen keyboard panel described by a KeyboardPanelView through a CpuPainter. Fixed
 * pixel geometry, derived from the grid's row and column counts, places the frame, a header with
 * the prompt and a count, the text field and each key. paint draws these in that order, so later
 * parts cover earlier ones. The bounds helpers expose the same geometry to callers. Prompt and
 * field text reach the 8 x 8 font through glyphFor.
 */
#include "platform/KeyboardPanel.h"

#include <string>

#include "platform/Display.h"

namespace zv {

namespace {

// Geometry, in screen pixels.
constexpr int kGlyphSize = 8;
constexpr int kGlyphInk = 5;  // the letters' own width inside their 8-pixel cell
constexpr int kGlyphInkHeight = 7;
constexpr int kPadding = 12;
constexpr int kKeyWidth = 38;
constexpr int kKeyHeight = 20;
constexpr int kKeyGap = 4;
// The gaps lie only between keys: 10 * (38 + 4) - 4 = 416 wide, and 5 * 24 - 4 = 116 high.
constexpr int kGridWidth = KeyboardKeyGrid::kColumns * (kKeyWidth + kKeyGap) - kKeyGap;
constexpr int kGridHeight = KeyboardKeyGrid::kRows * (kKeyHeight + kKeyGap) - kKeyGap;
constexpr int kHeaderHeight = 20;
constexpr int kHeaderToField = 6;
constexpr int kFieldHeight = 20;
constexpr int kFieldToGrid = 8;
constexpr int kBottomPadding = 10;
constexpr int kTextInset = 6;
constexpr int kPanelWidth = kGridWidth + 2 * kPadding;
// The panel is 416 + 24 = 440 wide and 20 + 6 + 20 + 8 + 116 + 10 = 180 high.
constexpr int kPanelHeight = kHeaderHeight + kHeaderToField + kFieldHeight + kFieldToGrid + kGridHeight + kBottomPadding;
// Integer halves centre the panel; an odd leftover pixel goes to the right or bottom.
constexpr int kPanelX = (kScreenWidth - kPanelWidth) / 2;
constexpr int kPanelY = (kScreenHeight - kPanelHeight) / 2;
constexpr int kFieldX = kPanelX + kPadding;
constexpr int kFieldY = kPanelY + kHeaderHeight + kHeaderToField;
constexpr int kGridX = kPanelX + kPadding;
constexpr int kGridY = kFieldY + kFieldHeight + kFieldToGrid;
constexpr int kShadowOffset = 4;
constexpr int kCaretWidth = 2;
constexpr int kCaretHeight = 10;
// Cells of the field: the caret needs the one after the last character.
constexpr size_t kFieldCells = (kGridWidth - 2 * kTextInset) / kGlyphSize;
constexpr size_t kVisibleCharacters = kFieldCells - 1;

// The palette: a dark panel, a light field, keys by kind, an amber selection.
constexpr uint32_t kPanelBackground = opaqueColour(0x23, 0x29, 0x34);
constexpr uint32_t kPanelBorder = opaqueColour(0x6E, 0x7D, 0x94);
constexpr uint32_t kHeaderBackground = opaqueColour(0x2F, 0x38, 0x47);
constexpr uint32_t kPromptColour = opaqueColour(0xEE, 0xF1, 0xF5);
constexpr uint32_t kCounterColour = opaqueColour(0x9A, 0xA7, 0xBA);
constexpr uint32_t kFieldBackground = opaqueColour(0xF6, 0xF8, 0xFB);
constexpr uint32_t kFieldBorder = opaqueColour(0x8C, 0x9B, 0xB0);
constexpr uint32_t kFieldText = opaqueColour(0x1B, 0x1F, 0x27);
constexpr uint32_t kCaretColour = opaqueColour(0x2F, 0x6F, 0xB8);

struct KeyColours {
    uint32_t face;
    uint32_t label;
};
constexpr KeyColours kCharacterKey = {opaqueColour(0x46, 0x51, 0x63), opaqueColour(0xF3, 0xF5, 0xF8)};
constexpr KeyColours kFunctionKey = {opaqueColour(0x37, 0x41, 0x50), opaqueColour(0xCC, 0xD4, 0xDF)};
constexpr KeyColours kToggledKey = {opaqueColour(0x2F, 0x6F, 0xB8), opaqueColour(0xFF, 0xFF, 0xFF)};
constexpr KeyColours kAcceptKey = {opaqueColour(0x2E, 0x7D, 0x4F), opaqueColour(0xFF, 0xFF, 0xFF)};
constexpr KeyColours kCancelKey = {opaqueColour(0x8A, 0x3B, 0x3B), opaqueColour(0xFF, 0xFF, 0xFF)};
constexpr KeyColours kSelectedKey = {opaqueColour(0xF2, 0xB1, 0x34), opaqueColour(0x1E, 0x1A, 0x12)};
constexpr KeyColours kPressedKey = {opaqueColour(0xFF, 0xDB, 0x7A), opaqueColour(0x1E, 0x1A, 0x12)};

// Units from here up are bytes whose top bit was sign-extended into 16 bits.
constexpr char16_t kFirstWidenedByte = 0xFF80;
constexpr char kUnknownGlyph = '?';
constexpr char kMaskGlyph = '*';

// Units whose glyph is 0 are dropped, so the result can be shorter than the input.
std::string glyphsOf(std::u16string_view units) {
    std::string glyphs;
    for (char16_t unit : units)
        if (char glyph = KeyboardPanel::glyphFor(unit)) glyphs.push_back(glyph);
    return glyphs;
}

// Width of the ink of n glyphs: the last cell's empty columns do not count.
int inkWidth(size_t glyphCount) { return glyphCount ? int(glyphCount) * kGlyphSize - (kGlyphSize - kGlyphInk) : 0; }

KeyColours coloursOf(const KeyboardKey& key, const KeyboardPanelView& view) {
    // Selection beats the key's kind. The whole key is compared, label included, so only the
    // selected key itself matches.
    if (key == view.grid->selectedKey()) return view.selectedKeyPressed ? kPressedKey : kSelectedKey;
    switch (key.action) {
    case KeyAction::Character: return kCharacterKey;
    // Only Shift shows the toggled colours; SwitchPage falls to the default on either page.
    case KeyAction::Shift: return view.grid->shifted() ? kToggledKey : kFunctionKey;
    case KeyAction::Accept: return kAcceptKey;
    case KeyAction::Cancel: return kCancelKey;
    default: return kFunctionKey;
    }
}

void paintFrame(CpuPainter& painter) {
    PaintRect panel = KeyboardPanel::bounds();
    // The shadow comes first so the panel covers all but its offset edges, and the outline comes
    // last so the header fill cannot cover the border.
    painter.darken({panel.x + kShadowOffset, panel.y + kShadowOffset, panel.width, panel.height});
    painter.fill(panel, kPanelBackground);
    painter.fill({panel.x, panel.y, panel.width, kHeaderHeight}, kHeaderBackground);
    painter.outline(panel, kPanelBorder);
}

void paintHeader(CpuPainter& painter, const KeyboardPanelView& view) {
    // Counts 16-bit units of the text. It is right-aligned by ink width: "3/20" has ink 29, so it
    // starts 12 + 29 pixels left of the panel's right edge.
    std::string counter = std::to_string(view.text.size()) + "/" + std::to_string(view.characterLimit);
    int counterX = kPanelX + kPanelWidth - kPadding - inkWidth(counter.size());
    int textY = kPanelY + (kHeaderHeight - kGlyphInkHeight) / 2;
    painter.text(counterX, textY, counter, kCounterColour);
    std::string prompt = glyphsOf(view.prompt);
    // Whole cells between the left padding and one spare cell before the counter. With "0/49",
    // counterX is kPanelX + 399, giving (399 - 8 - 12) / 8 = 47 glyphs.
    size_t promptRoom = size_t(counterX - kGlyphSize - (kPanelX + kPadding)) / kGlyphSize;
    painter.text(kPanelX + kPadding, textY, std::string_view(prompt).substr(0, promptRoom), kPromptColour);
}

void paintField(CpuPainter& painter, const KeyboardPanelView& view) {
    PaintRect field{kFieldX, kFieldY, kGridWidth, kFieldHeight};
    painter.fill(field, kFieldBackground);
    painter.outline(field, kFieldBorder);
    // A text longer than the field shows its end, where the caret is. A
    // masked text is never turned into glyphs: only its length shows.
    std::string glyphs = view.masked ? std::string(view.text.size(), kMaskGlyph) : glyphsOf(view.text);
    std::string_view shown = glyphs;
    // With 60 glyphs the first 11 are dropped and the last 49 show.
    if (shown.size() > kVisibleCharacters) shown.remove_prefix(shown.size() - kVisibleCharacters);
    PaintRect text = KeyboardPanel::textBounds();
    painter.text(text.x, text.y, shown, kFieldText);
    // The caret takes the last two columns of the last glyph's cell, to the right of its 5-pixel
    // ink. With empty text it sits just left of the text.
    if (view.caretVisible)
        painter.fill({text.x + int(shown.size()) * kGlyphSize - kCaretWidth, text.y - 1, kCaretWidth, kCaretHeight},
                     kCaretColour);
}

void paintKey(CpuPainter& painter, const KeyboardKey& key, const KeyboardPanelView& view) {
    KeyColours colours = coloursOf(key, view);
    PaintRect bounds = KeyboardPanel::keyBounds(key.row, key.firstColumn, key.columnSpan);
    painter.fillRounded(bounds, colours.face);
    // Centred by ink, not cell width: "Space" (ink 37) in a 122-wide key starts (122 - 37) / 2 =
    // 42 pixels in.
    int labelX = bounds.x + (bounds.width - inkWidth(key.label.size())) / 2;
    int labelY = bounds.y + (bounds.height - kGlyphInkHeight) / 2;
    painter.text(labelX, labelY, key.label, colours.label);
}

void paintGrid(CpuPainter& painter, const KeyboardPanelView& view) {
    for (int row = 0; row < KeyboardKeyGrid::kRows; ++row)
        for (int column = 0; column < KeyboardKeyGrid::kColumns;) {
            KeyboardKey key = view.grid->keyAt(row, column);
            paintKey(painter, key, view);
            column = key.firstColumn + key.columnSpan;
        }
}

}  // namespace

PaintRect KeyboardPanel::bounds() { return {kPanelX, kPanelY, kPanelWidth, kPanelHeight}; }

PaintRect KeyboardPanel::keyBounds(int row, int column, int columnSpan) {
    // A span covers the gaps inside it: span 3 is 3 * 42 - 4 = 122 wide, and column 3 starts 126
    // pixels into the grid.
    return {kGridX + column * (kKeyWidth + kKeyGap), kGridY + row * (kKeyHeight + kKeyGap),
            columnSpan * (kKeyWidth + kKeyGap) - kKeyGap, kKeyHeight};
}

PaintRect KeyboardPanel::textBounds() {
    // (20 - 7) / 2 = 6 centres the 7-pixel ink in the field; 49 cells make it 392 wide.
    return {kFieldX + kTextInset, kFieldY + (kFieldHeight - kGlyphInkHeight) / 2, int(kVisibleCharacters) * kGlyphSize,
            kGlyphSize};
}

void KeyboardPanel::paint(CpuPainter& painter, const KeyboardPanelView& view) {
    paintFrame(painter);
    paintHeader(painter, view);
    paintField(painter, view);
    paintGrid(painter, view);
}

// The tests run in order, so 0x7F and every unit from 0x80 to 0xFF7F give '?'. For example, 0xFFE9
// gives the byte 0xE9.
char KeyboardPanel::glyphFor(char16_t unit) {
    if (unit >= u' ' && unit <= u'~') return char(unit);
    if (unit >= kFirstWidenedByte) return char(unit & 0xFF);
    if (unit < u' ') return 0;
    return kUnknownGlyph;
}

}  // namespace zv
