#pragma once
// The back end with a window: the frame in an SDL window, input from the PC
// keyboard and game controllers, the virtual clock paced by the wall clock.
//
// The window's state reaches the platform only at the vblank hand-offs: the
// controller state is read at each sample, and the typing queued by the main
// thread is moved to the keyboard's side there too, so a recording of the run
// (--record) replays headless to the same frames.
//
// A window can also play a script (a demonstration): the script is then the
// whole input, played at the wall clock's pace (the window's keys are not
// read), and its screenshots are written as headless. A frame limit ends the
// run with or without a script; so do the script's end and closing the window.
#include <memory>

#include "kernel/zorvel/Backend.h"
#include "kernel/zorvel/ScriptPlayer.h"
#include "kernel/zorvel/SdlWindow.h"
#include "platform/KeyboardEventQueue.h"
#include "platform/Result.h"

namespace zv {

struct WindowOptions {
    int scale = 2;
    // A script to play, a frame limit, where screenshots go, the final screenshot.
    PlaybackOptions playback;
};

class WindowBackend final : public Backend, private ControllerSource, private FrameSink {
public:
    // Whether the environment names a display a window could open on
    // (DISPLAY or WAYLAND_DISPLAY set and not empty).
    static bool displayNamed();

    // Opens the window. Fails with a message that says how to run without a
    // window when there is no display: none is named, or none that is named
    // can be opened (SDL would otherwise fall back to a window that no one
    // sees and run for ever).
    static Result<std::unique_ptr<WindowBackend>> create(WindowOptions options);

    ControllerSource& controllerSource() override { return *this; }
    // While a script plays, its keyboard lines; otherwise what is typed in
    // the window.
    KeyboardTextSource& keyboardTextSource() override;
    FrameSink& frameSink() override { return *this; }
    Pacing pacing() const override { return Pacing::WallClock; }
    std::optional<RtcDateTime> clockStart() const override { return m_player.clockStart(); }
    void attach(RunControl& control) override;
    void pumpEvents() override;
    bool finish() override { return m_player.finish(); }

private:
    WindowBackend(std::unique_ptr<SdlWindow> window, PlaybackOptions playback)
        : m_window(std::move(window)), m_player(std::move(playback)) {}

    ControllerState sample(uint64_t vblank) override;
    void presentFrame(const ShownFrame& frame, uint64_t vblank) override;

    std::unique_ptr<SdlWindow> m_window;
    ScriptPlayer m_player;
    RunControl* m_control = nullptr;
    bool m_closed = false;
    KeyboardEventQueue m_typing;  // moved from the window at hand-offs, read by the keyboard's thread
};

}  // namespace zv
