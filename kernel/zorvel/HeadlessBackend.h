#pragma once
// The back end without a window: input from a script, the shown frames to PNG
// files, the virtual clock running as fast as the machine allows (or paced by
// the wall clock on request). The script's timeline is played by a
// ScriptPlayer (see there for when lines act and when the run ends).
#include <cstdint>
#include <optional>

#include "kernel/zorvel/Backend.h"
#include "kernel/zorvel/ScriptPlayer.h"

namespace zv {

struct HeadlessOptions : PlaybackOptions {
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
    ClockPacing pacing() const override { return m_pacing; }
    std::optional<RtcDateTime> clockStart() const override { return m_player.clockStart(); }
    void attach(RunControl& control) override { m_player.attach(control); }
    void pumpEvents() override {}
    bool finish() override { return m_player.finish(); }

    // The frame after which the run ends, if any.
    std::optional<uint64_t> lastFrame() const { return m_player.lastFrame(); }

private:
    ControllerState sample(uint64_t vblank) override { return m_player.sample(vblank); }
    std::optional<KeyboardEvent> nextEvent() override { return m_player.nextEvent(); }
    void presentFrame(const ShownFrame& frame, uint64_t vblank) override { m_player.presentFrame(frame, vblank); }

    ClockPacing m_pacing;
    ScriptPlayer m_player;
};

}  // namespace zv
