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
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kernel/zorvel/RunControl.h"
#include "kernel/zorvel/Script.h"
#include "platform/Display.h"
#include "platform/InputSources.h"
#include "platform/KeyboardEventQueue.h"
#include "platform/Result.h"

namespace zv {

// Where the frames of the script's screenshot lines go.
enum class ScreenshotTarget {
    PngFiles,  // files named by the lines, under the output directory
    Memory,    // kept by name (keptScreenshots()); nothing is written
};

struct PlaybackOptions {
    std::optional<Script> script;
    std::optional<uint64_t> frameLimit;      // end after this many frames
    std::filesystem::path outputDirectory;   // where relative screenshot names go; empty: current directory
    std::optional<std::filesystem::path> finalScreenshot;  // the last shown frame, written at the end;
                                                           // relative to the current directory
    ScreenshotTarget screenshots = ScreenshotTarget::PngFiles;
};

class ScriptPlayer {
public:
    explicit ScriptPlayer(PlaybackOptions options);

    void attach(RunControl& control) { m_control = &control; }
    bool hasScript() const { return m_options.script.has_value(); }
    std::optional<RtcDateTime> clockStart() const;

    // As a back end's ControllerSource would (see Backend.h): the script's hold.
    ControllerState sample(uint64_t vblank);
    // The script's keyboard lines, queued at their moments.
    KeyboardTextSource& keyboardEvents() { return m_keyboardEvents; }
    // As a FrameSink would: acts the lines that stand before this frame's end
    // and ends the run after the last frame.
    void presentFrame(const ShownFrame& frame, uint64_t vblank);
    // After the run: writes the final screenshot, if one was asked for.
    // Returns false after a message.
    bool finish();

    // ScreenshotTarget::Memory: the frames of the screenshot lines so far, by
    // the name each line gives. Read it after the run.
    const std::map<std::string, Frame>& keptScreenshots() const { return m_keptScreenshots; }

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
    Result<void> saveScreenshot(const Frame& frame, const std::filesystem::path& name);
    Result<void> writeScreenshot(const Frame& frame, const std::filesystem::path& file) const;
    void endRun(ExitStatus status);

    PlaybackOptions m_options;
    RunControl* m_control = nullptr;
    std::vector<Segment> m_segments;
    size_t m_segment = 0;
    std::vector<Moment> m_moments;
    size_t m_moment = 0;
    std::optional<uint64_t> m_lastFrame;  // the frame after which the run ends, if any
    bool m_ended = false;
    std::mutex m_shownMutex;       // the last frame: kept at hand-offs, written by the main thread at the end
    std::optional<Frame> m_shown;  // kept only for the final screenshot
    std::map<std::string, Frame> m_keptScreenshots;
    KeyboardEventQueue m_keyboardEvents;  // filled at hand-offs, read by the keyboard
};

}  // namespace zv
