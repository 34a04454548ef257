#pragma once
// A presentation and input back end: a window on the PC, or headless (a script
// of input, PNG screenshots). The platform reads its input sources and hands
// it every shown frame; the deliverables never know which one runs.
//
// Both run the same way: the platform calls the sources and the sink at every
// vertical blank, on a hand-off while the scheduler holds the CPU, so input
// changes only at frame boundaries and a recorded session replays to the same
// frames. Keyboard events, too, must become visible only at those hand-offs.
// The runner's main thread stays outside the scheduler and calls pumpEvents()
// for as long as the run goes on.
//
// A window back end fits the same way: its controllerSource() answers with
// the state the window's keys and game controllers hold (SdlWindow's
// controllerState()), its keyboard source hands out the typing queued by the
// main thread (moved to the platform's side at each sample, so that it too
// changes only at frame boundaries), presentFrame() submits the frame to the
// window, pumpEvents() handles the window's events and presents, and ends the
// run with ExitStatus::Success when the window is closed; its pacing is
// Pacing::WallClock.
#include <optional>

#include "kernel/zorvel/RunControl.h"
#include "platform/InputSources.h"
#include "platform/Scheduler.h"
#include "platform/console/rtc.h"

namespace zv {

class Backend {
public:
    virtual ~Backend() = default;

    virtual ControllerSource& controllerSource() = 0;
    virtual KeyboardTextSource& keyboardTextSource() = 0;
    virtual FrameSink& frameSink() = 0;

    // How the virtual clock is paced for this back end.
    virtual Pacing pacing() const = 0;
    // The real-time clock's start that the back end asks for (a script's
    // `clock` line), if any.
    virtual std::optional<RtcDateTime> clockStart() const { return std::nullopt; }

    // Called once before the run: the back end ends the run through `control`.
    virtual void attach(RunControl& control) = 0;
    // Main thread, again and again while the run goes on: handles what the
    // back end does outside the hand-offs (window events, presentation). May
    // block for a short while (a few milliseconds) waiting for events.
    virtual void pumpEvents() = 0;
    // After the run has ended, for whatever reason: writes what is left
    // (screenshots, the last frame). Returns false after printing a message.
    virtual bool finish() = 0;
};

}  // namespace zv
