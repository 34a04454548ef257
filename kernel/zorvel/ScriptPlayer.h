#pragma once
// Plays a script's timeline against the vertical blanks, for either back end:
// the controller state of each sample, the keyboard events, the screenshots
// and the quit at their moments, the end of the run after the script's last
// frame or the frame limit, and the last shown frame to a file at the end.
//
// The timeline is counted in vertical blanks: vblank v is sampled with the
// hold that covers frame v, and the lines that stand after frame v
// (screenshots, keyboard events, quit) act when the frame of vblank v is
// presented. The run ends after the script's last frame, at `quit`, or after
// the frame limit, whichever comes first. Without a script or a limit the
// player never ends the run.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kernel/zorvel/RunControl.h"
#include "kernel/zorvel/Script.h"
#include "platform/Display.h"
#include "platform/InputSources.h"

namespace zv {

struct PlaybackOptions {
    std::optional<Script> script;
    std::optional<uint64_t> frameLimit;      // end after this many frames
    std::filesystem::path outputDirectory;   // where relative screenshot names go; empty: current directory
    std::optional<std::filesystem::path> finalScreenshot;  // the last shown frame, written at the end;
                                                           // relative to the current directory
};

class ScriptPlayer {
public:
    explicit ScriptPlayer(PlaybackOptions options);

    void attach(RunControl& control) { m_control = &control; }
    bool hasScript() const { return m_options.script.has_value(); }
    std::optional<RtcDateTime> clockStart() const;
    // The frame after which the run ends, if any.
    std::optional<uint64_t> lastFrame() const { return m_lastFrame; }

    // As a ControllerSource and KeyboardTextSource would (see Backend.h).
    ControllerState sample(uint64_t vblank);
    std::optional<KeyboardEvent> nextEvent();
    // As a FrameSink would: acts the lines that stand before this frame's end
    // and ends the run after the last frame.
    void presentFrame(const ShownFrame& frame, uint64_t vblank);
    // After the run: writes the final screenshot, if one was asked for.
    // False after a message.
    bool finish();

private:
    struct Segment {
        uint64_t lastVblank;
        ControllerState state;
    };
    struct Moment {
        uint64_t afterVblank;
        const Script::Command* command;
    };

    void buildTimeline();
    void act(const Script::Command& command, const ShownFrame& frame);
    bool writeScreenshot(const Frame& frame, const std::filesystem::path& file, std::string* error) const;
    void endRun(int exitStatus);

    PlaybackOptions m_options;
    RunControl* m_control = nullptr;
    std::vector<Segment> m_segments;
    size_t m_segment = 0;
    std::vector<Moment> m_moments;
    size_t m_moment = 0;
    std::optional<uint64_t> m_lastFrame;
    bool m_ended = false;
    std::optional<Frame> m_shown;  // kept only for the final screenshot

    std::mutex m_mutex;  // the keyboard queue is filled at hand-offs and read by the keyboard;
                         // the last frame is kept at hand-offs and written by the main thread
    std::deque<KeyboardEvent> m_keyboardEvents;
};

}  // namespace zv
