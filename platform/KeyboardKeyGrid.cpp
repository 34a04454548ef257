#include "platform/KeyboardKeyGrid.h"

#include <array>
#include <cassert>

namespace zv {

namespace {

using CharacterPage = std::array<std::string_view, KeyboardKeyGrid::kCharacterRows>;

// Every printable ASCII character is on one of the two pages; the digits are
// on both, and the letters page also has the characters user names use most.
constexpr CharacterPage kLettersPage = {"1234567890", "abcdefghij", "klmnopqrst", "uvwxyz.-_@"};
constexpr CharacterPage kSymbolsPage = {"1234567890", "!?,.:;'\"`~", "#$%&*+=/\\|", "()[]{}<>^_"};

struct FunctionKey {
    KeyAction action;
    int firstColumn;
    int columnSpan;
    std::string_view label;
};

// The function row, left to right, covering the ten columns.
constexpr std::array<FunctionKey, 6> kFunctionKeys = {{
    {KeyAction::Shift, 0, 2, "Shift"},
    {KeyAction::SwitchPage, 2, 1, "#+="},
    {KeyAction::Space, 3, 3, "Space"},
    {KeyAction::Backspace, 6, 1, "Del"},
    {KeyAction::Accept, 7, 1, "OK"},
    {KeyAction::Cancel, 8, 2, "Cancel"},
}};
constexpr std::string_view kLettersPageLabel = "abc";

// Labels are views into static text, so the capitals have their own.
constexpr std::string_view kSmallLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int wrapped(int value, int count) { return (value % count + count) % count; }

}  // namespace

KeyboardKey KeyboardKeyGrid::keyAt(int row, int column) const {
    assert(row >= 0 && row < kRows && column >= 0 && column < kColumns);
    if (row < kCharacterRows) {
        const CharacterPage& page = m_showsSymbols ? kSymbolsPage : kLettersPage;
        std::string_view cell = page[size_t(row)].substr(size_t(column), 1);
        size_t letter = kSmallLetters.find(cell[0]);
        if (m_shifted && letter != std::string_view::npos) cell = kCapitals.substr(letter, 1);
        return {KeyAction::Character, char16_t(cell[0]), row, column, 1, cell};
    }
    for (const FunctionKey& function : kFunctionKeys) {
        if (column >= function.firstColumn + function.columnSpan) continue;
        std::string_view label = function.action == KeyAction::SwitchPage && m_showsSymbols ? kLettersPageLabel : function.label;
        return {function.action, 0, row, function.firstColumn, function.columnSpan, label};
    }
    assert(false && "the function keys cover every column");
    return {};
}

void KeyboardKeyGrid::move(GridDirection direction) {
    KeyboardKey current = selectedKey();
    switch (direction) {
    case GridDirection::Left: m_column = wrapped(current.firstColumn - 1, kColumns); break;
    case GridDirection::Right: m_column = wrapped(current.firstColumn + current.columnSpan, kColumns); break;
    case GridDirection::Up: m_row = wrapped(m_row - 1, kRows); return;
    case GridDirection::Down: m_row = wrapped(m_row + 1, kRows); return;
    }
    // Sideways moves land on the first column of a wide key.
    m_column = keyAt(m_row, m_column).firstColumn;
}

}  // namespace zv
