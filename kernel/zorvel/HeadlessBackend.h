#pragma once
// The back end without a window: input from a script, the shown frames to PNG
// files, the virtual clock running as fast as the machine allows (or paced by
// the wall clock on request).
//
// The script's timeline is counted in vertical blanks: vblank v is sampled
// with the hold that covers frame v, and the lines that stand after frame v
// (screenshots, keyboard events, quit) act when the frame of vblank v is
// presented. The run ends after the script's last frame, at `quit`, or after
// the frame limit, whichever comes first.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kernel/zorvel/Backend.h"
#include "kernel/zorvel/Script.h"
#include "platform/Display.h"

namespace zv {

struct HeadlessOptions {
    std::optional<Script> script;
    std::optional<uint64_t> frameLimit;      // end after this many frames
    std::filesystem::path outputDirectory;   // where relative screenshot names go; empty: current directory
    std::optional<std::filesystem::path> finalScreenshot;  // the last shown frame, written at the end;
                                                           // relative to the current directory
    ClockPacing pacing = ClockPacing::AsFastAsPossible;
};

class HeadlessBackend final : public Backend,
                              private ControllerSource,
                              private KeyboardTextSource,
                              private FrameSink {
public:
    explicit HeadlessBackend(HeadlessOptions options);

    ControllerSource& controllerSource() override { return *this; }
    KeyboardTextSource& keyboardTextSource() override { return *this; }
    FrameSink& frameSink() override { return *this; }
    ClockPacing pacing() const override { return m_options.pacing; }
    std::optional<RtcDateTime> clockStart() const override;
    void attach(RunControl& control) override { m_control = &control; }
    void pumpEvents() override {}
    bool finish() override;

    // The frame after which the run ends, if any.
    std::optional<uint64_t> lastFrame() const { return m_lastFrame; }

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
    std::optional<KeyboardEvent> nextEvent() override;
    void presentFrame(const ShownFrame& frame, uint64_t vblank) override;

    void buildTimeline();
    void act(const Script::Command& command, const ShownFrame& frame);
    bool writeScreenshot(const Frame& frame, const std::filesystem::path& file, std::string* error) const;
    void endRun(int exitStatus);

    HeadlessOptions m_options;
    RunControl* m_control = nullptr;
    std::vector<Segment> m_segments;
    size_t m_segment = 0;
    std::vector<Moment> m_moments;
    size_t m_moment = 0;
    std::optional<uint64_t> m_lastFrame;
    bool m_ended = false;
    std::optional<Frame> m_shown;  // kept only for the final screenshot

    std::mutex m_keyboardMutex;  // the queue is filled at hand-offs and read by the keyboard
    std::deque<KeyboardEvent> m_keyboardEvents;
};

}  // namespace zv
