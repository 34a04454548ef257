#pragma once
// Scripts for the desktop of the default theme (480 x 272, panel 32 high),
// written as places to go to and clicks, for the session's scenarios, its
// memory test and its benchmark: where the start button, the menu's rows and
// tabs, the task bar's entries and a terminal's title bar and buttons are,
// and a script that keeps where the pointer is and turns each way into holds.
#include <string>
#include <utility>

namespace zv::test::desktop {

// ---- Places ----

struct Place {
    int x;
    int y;
};

constexpr Place kScreenCentre = {240, 136};  // where the shell's pointer starts
constexpr Place kStartButton = {17, 258};
// The start menu: its first two rows, two tab buttons, the rows of the leave
// list, and the scroll thumb's middle while it is at the top of its track
// (the track lies right of the list area, so a press there launches nothing).
constexpr Place kFirstFavourite = {92, 64};   // Terminal
constexpr Place kSecondFavourite = {92, 95};  // Second terminal
constexpr Place kGroupsTab = {65, 218};
constexpr Place kLeaveTab = {194, 218};
constexpr Place kSuspendRow = {194, 94};
constexpr Place kExitRow = {194, 178};
constexpr Place kScrollThumbAtTop = {208, 78};
// With nine or more entries the thumb is 24 rows long and travels 96 rows
// from the top of its track to the bottom, the list's last page.
constexpr int kShortThumbTravel = 96;

// Task-bar entry p, packed from the left.
constexpr Place taskEntry(int p) { return {85 + 100 * p, 258}; }

// A terminal's window: where its frame lies and where its handle and
// buttons are. The title-bar buttons are given from the frame's top-right
// corner, so they hold for the maximised frame too.
struct Offset {
    int dx;
    int dy;
};
constexpr Offset kClose = {-11, 11};
constexpr Offset kMaximise = {-24, 14};
constexpr Offset kRestore = {-27, 12};
constexpr Offset kMinimise = {-39, 14};

struct WindowFrame {
    int x;
    int y;
    int width;
    constexpr Place titleBar() const { return {x + 44, y + 10}; }
    constexpr Place button(Offset offset) const { return {x + width + offset.dx, y + offset.dy}; }
};

// The terminal's 256 x 128 canvas in its frame, centred on the screen.
constexpr WindowFrame kOpeningTerminal = {108, 58, 264};
constexpr WindowFrame kMaximisedWindow = {0, 0, 480};

// ---- Desktop scripts ----

// A script for the desktop, written in the order it runs. The shell moves its
// pointer once a frame by (stick - 128) >> 5 pixels, the stick's rest band
// 96..150 moving nothing: a step of -4, -3, -2, +1, +2 or +3. The script
// keeps where the pointer is, so a scenario names the places it goes to and
// the script turns them into holds. Every call appends and returns the
// script, so a chain of calls runs in the order written.
class DesktopScript {
public:
    explicit DesktopScript(Place pointer, std::string before = "") : m_text(std::move(before)), m_at(pointer) {}

    // Lines as they stand.
    DesktopScript& then(const std::string& lines) {
        m_text += lines;
        return *this;
    }
    DesktopScript& wait(int frames) { return then("wait " + std::to_string(frames) + "\n"); }
    DesktopScript& screenshot(const std::string& name) { return then("screenshot " + name + "\n"); }
    // Brings the pointer to `place`, across, then up or down.
    DesktopScript& to(Place place) { return move(place.x - m_at.x, place.y - m_at.y, ""); }
    // A click where the pointer is: a short rest, Cross pressed and released,
    // then `settle` frames for what the click started.
    DesktopScript& click(int settle = 20) { return wait(2).then("hold 2 cross\n").wait(settle); }
    DesktopScript& clickAt(Place place, int settle = 20) { return to(place).click(settle); }
    // Cross pressed where the pointer is (its first pass grabs without
    // moving), held while the pointer moves by (dx, dy), then released.
    DesktopScript& drag(int dx, int dy) { return then("hold 2 cross\n").move(dx, dy, " cross").wait(2); }

    const std::string& text() const { return m_text; }

private:
    // One line per run of equal steps along one axis.
    DesktopScript& along(bool horizontal, int distance, const std::string& buttons) {
        auto hold = [&](int frames, int step) {
            if (frames <= 0) return;
            int stick = 128 + 32 * step;
            then("hold " + std::to_string(frames) + " stick " + std::to_string(horizontal ? stick : 128) + " " +
                 std::to_string(horizontal ? 128 : stick) + buttons + "\n");
        };
        if (distance >= 0) {
            hold(distance / 3, 3);
            hold(distance % 3 ? 1 : 0, distance % 3);
            return *this;
        }
        int back = -distance;  // left or up
        if (back == 1) {  // no step of one pixel back: +1, then -2
            hold(1, 1);
            hold(1, -2);
            return *this;
        }
        // Fours, and the rest as a -2 or a -3; a rest of 1 takes one four
        // back and goes as -3 and -2.
        int rest = back % 4;
        hold(back / 4 - (rest == 1 ? 1 : 0), -4);
        if (rest == 1 || rest == 3) hold(1, -3);
        if (rest == 1 || rest == 2) hold(1, -2);
        return *this;
    }

    DesktopScript& move(int dx, int dy, const std::string& buttons) {
        m_at = {m_at.x + dx, m_at.y + dy};
        return along(true, dx, buttons).along(false, dy, buttons);
    }

    std::string m_text;
    Place m_at;
};

}  // namespace zv::test::desktop
