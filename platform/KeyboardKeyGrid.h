#pragma once
// The key grid of the on-screen keyboard: four rows of character keys (a
// letters page and a symbols page) above a row of function keys, the
// selected key, and how the stick moves the selection.
#include <string_view>

namespace zv {

enum class KeyAction { Character, Shift, SwitchPage, Space, Backspace, Accept, Cancel };

enum class GridDirection { Left, Right, Up, Down };

struct KeyboardKey {
    KeyAction action = KeyAction::Character;
    char16_t character = 0;  // Character keys: what the key types, shift applied
    int row = 0;
    int firstColumn = 0;
    int columnSpan = 1;
    std::string_view label;  // what the key shows
    bool operator==(const KeyboardKey&) const = default;
};

class KeyboardKeyGrid {
public:
    static constexpr int kColumns = 10;
    static constexpr int kCharacterRows = 4;
    static constexpr int kFunctionRow = kCharacterRows;
    static constexpr int kRows = kCharacterRows + 1;

    // The letters page without shift, the selection on the first letter.
    KeyboardKeyGrid() = default;

    // The key covering cell (row, column) of the page shown now; row and
    // column must lie inside the grid.
    KeyboardKey keyAt(int row, int column) const;
    KeyboardKey selectedKey() const { return keyAt(m_row, m_column); }

    // Moves the selection to the next key in `direction`, wrapping around at
    // the edges. Moving up or down keeps the column, so leaving a wide key
    // and coming back returns to where the selection came from.
    void move(GridDirection direction);

    // Shift makes the letters capitals until it is pressed again.
    bool shifted() const { return m_shifted; }
    void toggleShift() { m_shifted = !m_shifted; }
    bool showsSymbols() const { return m_showsSymbols; }
    void togglePage() { m_showsSymbols = !m_showsSymbols; }

private:
    int m_row = 1;
    int m_column = 0;
    bool m_shifted = false;
    bool m_showsSymbols = false;
};

}  // namespace zv
