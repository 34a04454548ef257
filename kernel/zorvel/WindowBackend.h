#pragma once
// The back end with a window: the frame in an SDL window, input from the PC
// keyboard and game controllers, the virtual clock paced by the wall clock.
//
// The window's state reaches the platform only at the vblank hand-offs: the
// controller state is read at each sample, and the typing queued by the main
// thread is moved to the keyboard's side there too, so a recording of the run
// (--record) replays headless to the same frames.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "kernel/zorvel/Backend.h"
#include "kernel/zorvel/SdlWindow.h"
#include "platform/KeyboardEventQueue.h"
#include "platform/Result.h"

namespace zv {

class WindowBackend final : public Backend, private ControllerSource, private FrameSink {
public:
    // Opens the window; fails with a message when there is no display.
    // `finalScreenshot`: where the last shown frame goes when the run ends.
    static Result<std::unique_ptr<WindowBackend>> create(int scale,
                                                         std::optional<std::filesystem::path> finalScreenshot);

    ControllerSource& controllerSource() override { return *this; }
    KeyboardTextSource& keyboardTextSource() override { return m_typing; }
    FrameSink& frameSink() override { return *this; }
    Pacing pacing() const override { return Pacing::WallClock; }
    void attach(RunControl& control) override { m_control = &control; }
    void pumpEvents() override;
    bool finish() override;

private:
    WindowBackend(std::unique_ptr<SdlWindow> window, std::optional<std::filesystem::path> finalScreenshot)
        : m_window(std::move(window)), m_finalScreenshot(std::move(finalScreenshot)) {}

    ControllerState sample(uint64_t vblank) override;
    void presentFrame(const ShownFrame& frame, uint64_t vblank) override;

    std::unique_ptr<SdlWindow> m_window;
    std::optional<std::filesystem::path> m_finalScreenshot;
    RunControl* m_control = nullptr;
    bool m_closed = false;

    KeyboardEventQueue m_typing;  // moved from the window at hand-offs, read by the keyboard's thread
    std::mutex m_mutex;           // the last frame: kept at hand-offs, written at the end
    std::optional<Frame> m_lastFrame;
};

}  // namespace zv
