#pragma once
// The back end without a window: input from a script, the shown frames to PNG
// files (or kept in memory, for the module harness of the tests), the virtual
// clock running as fast as the machine allows (or paced by the wall clock on
// request). The script's timeline is played by a ScriptPlayer (see there for
// when lines act and when the run ends).
#include <map>
#include <optional>
#include <string>

#include "kernel/zorvel/Backend.h"
#include "kernel/zorvel/ScriptPlayer.h"

namespace zv {

struct HeadlessOptions : PlaybackOptions {
    Pacing pacing = Pacing::Virtual;
};

class HeadlessBackend final : public Backend, private ControllerSource, private FrameSink {
public:
    explicit HeadlessBackend(HeadlessOptions options)
        : m_pacing(options.pacing), m_player(std::move(static_cast<PlaybackOptions&>(options))) {}

    ControllerSource& controllerSource() override { return *this; }
    KeyboardTextSource& keyboardTextSource() override { return m_player.keyboardEvents(); }
    FrameSink& frameSink() override { return *this; }
    Pacing pacing() const override { return m_pacing; }
    std::optional<RtcDateTime> clockStart() const override { return m_player.clockStart(); }
    void attach(RunControl& control) override { m_player.attach(control); }
    void pumpEvents() override {}
    bool finish() override { return m_player.finish(); }

    // ScreenshotTarget::Memory: the frames of the screenshot lines so far, by
    // the name each line gives. Read it after the run.
    const std::map<std::string, Frame>& keptScreenshots() const { return m_player.keptScreenshots(); }

private:
    ControllerState sample(uint64_t vblank) override { return m_player.sample(vblank); }
    void presentFrame(const ShownFrame& frame, uint64_t vblank) override { m_player.presentFrame(frame, vblank); }

    Pacing m_pacing;
    ScriptPlayer m_player;
};

}  // namespace zv
