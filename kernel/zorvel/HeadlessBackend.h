#pragma once
// The back end without a window: input from a script, the shown frames to PNG
// files (or kept in memory, for the module harness of the tests), the virtual
// clock running as fast as the machine allows (or paced by the wall clock on
// request).
//
// The script's timeline is counted in vertical blanks: vblank v is sampled
// with the hold that covers frame v, and the lines that stand after frame v
// (screenshots, keyboard events, quit) act when the frame of vblank v is
// presented. The run ends after the script's last frame, at `quit`, or after
// the frame limit, whichever comes first.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kernel/zorvel/Backend.h"
#include "kernel/zorvel/Script.h"
#include "platform/Display.h"
#include "platform/KeyboardEventQueue.h"

namespace zv {

// Where the frames of the script's screenshot lines go.
enum class ScreenshotTarget {
    PngFiles,  // files named by the lines, under the output directory
    Memory,    // kept by name (keptScreenshots()); nothing is written
};

struct HeadlessOptions {
    std::optional<Script> script;
    std::optional<uint64_t> frameLimit;      // end after this many frames
    std::filesystem::path outputDirectory;   // where relative screenshot names go; empty: current directory
    std::optional<std::filesystem::path> finalScreenshot;  // the last shown frame, written at the end;
                                                           // relative to the current directory
    ScreenshotTarget screenshots = ScreenshotTarget::PngFiles;
    Pacing pacing = Pacing::Virtual;
};

class HeadlessBackend final : public Backend, private ControllerSource, private FrameSink {
public:
    explicit HeadlessBackend(HeadlessOptions options);

    ControllerSource& controllerSource() override { return *this; }
    KeyboardTextSource& keyboardTextSource() override { return m_keyboardEvents; }
    FrameSink& frameSink() override { return *this; }
    Pacing pacing() const override { return m_options.pacing; }
    std::optional<RtcDateTime> clockStart() const override;
    void attach(RunControl& control) override { m_control = &control; }
    void pumpEvents() override {}
    bool finish() override;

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

    ControllerState sample(uint64_t vblank) override;
    void presentFrame(const ShownFrame& frame, uint64_t vblank) override;

    void buildTimeline();
    void act(const Script::Command& command, const ShownFrame& frame);
    Result<void> saveScreenshot(const Frame& frame, const std::filesystem::path& name);
    Result<void> writeScreenshot(const Frame& frame, const std::filesystem::path& file) const;
    void endRun(ExitStatus status);

    HeadlessOptions m_options;
    RunControl* m_control = nullptr;
    std::vector<Segment> m_segments;
    size_t m_segment = 0;
    std::vector<Moment> m_moments;
    size_t m_moment = 0;
    std::optional<uint64_t> m_lastFrame;  // the frame after which the run ends, if any
    bool m_ended = false;
    std::optional<Frame> m_shown;  // kept only for the final screenshot
    std::map<std::string, Frame> m_keptScreenshots;
    KeyboardEventQueue m_keyboardEvents;  // filled at hand-offs, read by the keyboard
};

}  // namespace zv
