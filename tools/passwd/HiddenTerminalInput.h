#pragma once
// Turns off the echo of a terminal for as long as the object lives, so that a
// password typed there is not shown. Enter still moves to the next line.
// The terminal's settings come back when the object goes, and also when the
// program is ended by a signal meanwhile (Ctrl-C, a closed
// terminal), so a shell is never left without echo.
#include <termios.h>

namespace zv {

class HiddenTerminalInput {
public:
    // Hides the input of the terminal `descriptor`; does nothing when it is
    // not a terminal (active() is then false).
    explicit HiddenTerminalInput(int descriptor);
    ~HiddenTerminalInput();
    HiddenTerminalInput(const HiddenTerminalInput&) = delete;
    HiddenTerminalInput& operator=(const HiddenTerminalInput&) = delete;

    bool active() const { return m_active; }

private:
    int m_descriptor;
    bool m_active = false;
    termios m_saved{};
};

}  // namespace zv
