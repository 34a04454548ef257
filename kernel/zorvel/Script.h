#pragma once
// A script of input for a run without a window, and the text format it is
// read from and written in (README, "Script format").
//
// A script is a timeline counted in frames (vertical blanks): `hold` and
// `wait` lines take frames, every other line acts at the moment between two
// frames where it stands.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Result.h"
#include "platform/InputSources.h"
#include "platform/console/rtc.h"

namespace zv {

class Script {
public:
    // The controller held for a number of frames (`hold`, and `wait` with
    // nothing held).
    struct Hold {
        uint64_t frames = 0;
        ControllerState state;
    };
    // Events for the on-screen keyboards, queued at this moment.
    struct Keyboard {
        std::vector<KeyboardEvent> events;
    };
    // The frame shown at this moment, to a PNG file.
    struct Screenshot {
        std::filesystem::path file;
    };
    struct Quit {};

    struct Command {
        int line = 0;
        std::variant<Hold, Keyboard, Screenshot, Quit> action;
    };

    // Reads a script. `name` is used in messages, which have the form
    // "<name>:<line>: <problem>".
    static Result<Script> parse(std::string_view text, std::string_view name);
    static Result<Script> load(const std::filesystem::path& file);

    const std::vector<Command>& commands() const { return m_commands; }
    // The real-time clock's start, when the script sets one.
    const std::optional<RtcDateTime>& clockStart() const { return m_clockStart; }
    // Frames taken by all `hold` and `wait` lines.
    uint64_t frames() const { return m_frames; }

    // Lines in the script's own format, for writing scripts (recordings).
    static std::string formatClock(const RtcDateTime& start);
    static std::string formatHold(const Hold& hold);
    // One line for a run of events; consecutive characters make one `type`.
    static std::vector<std::string> formatKeyboard(const std::vector<KeyboardEvent>& events);

private:
    class Parser;

    std::vector<Command> m_commands;
    std::optional<RtcDateTime> m_clockStart;
    uint64_t m_frames = 0;
};

}  // namespace zv
