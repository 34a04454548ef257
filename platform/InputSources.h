#pragma once
// What the back ends (window or script) supply to the platform, and what the
// platform hands back to them. One interface each, so the deliverables never
// know which back end runs.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/console/ctrl.h"

namespace zv {

struct ControllerState {
    uint32_t buttons = 0;  // CtrlButton bits
    uint8_t stickX = kCtrlStickRest;
    uint8_t stickY = kCtrlStickRest;
    bool operator==(const ControllerState&) const = default;
};

// Supplies the controller state latched at each vertical blank.
class ControllerSource {
public:
    virtual ~ControllerSource() = default;
    // Called once per vblank, in order, while no scheduled thread runs and
    // with the scheduler's lock held; `vblank` is the vblank's number (1 for
    // the first one at 16,683 us). It may call Scheduler::requestExit() (the
    // end of a script), nothing else of the scheduler.
    virtual ControllerState sample(uint64_t vblank) = 0;
};

// Typing for the on-screen keyboard from outside its key grid: keys typed on
// the PC keyboard in a window, texts queued by a script.
struct KeyboardEvent {
    enum class Kind { Character, Backspace, ReplaceText, Accept, Cancel };
    Kind kind = Kind::Character;
    char16_t character = 0;  // Character
    std::u16string text;     // ReplaceText: the whole text typed so far
};

// How the keyboard shows the field being typed into (OskFieldMode).
enum class KeyboardFieldMode { Plain, Masked };

// How a field was left: its mode, and whether any character was typed into
// it while it showed (by the key grid or by this source), even if it was
// erased again or the dialog was cancelled.
struct KeyboardFieldClosing {
    KeyboardFieldMode mode = KeyboardFieldMode::Plain;
    bool typedAnything = false;
};

class KeyboardTextSource {
public:
    virtual ~KeyboardTextSource() = default;
    // Polled on every keyboard update while the keyboard shows; returns the
    // next event, if any.
    virtual std::optional<KeyboardEvent> nextEvent() = 0;

    // Told, on the thread running the dialog, when a dialog's field begins to
    // show (before the first nextEvent for it) and when it closes (accepted
    // or cancelled). Between the two, whatever the source supplies, and the
    // controller's moves on the key grid, are typed into a field of that
    // mode: with Masked, a secret (a password) that the panel shows as one
    // '*' per character. A recorder learns here that it holds such text.
    // Nothing by default.
    virtual void fieldShown(KeyboardFieldMode) {}
    virtual void fieldClosed(const KeyboardFieldClosing&) {}
};

// The frame the display shows at a vertical blank. A copy costs a whole
// frame, so a sink takes one only when it needs the pixels.
class ShownFrame {
public:
    virtual ~ShownFrame() = default;
    virtual Frame copy() const = 0;
};

// A frame already held, as a ShownFrame.
class HeldFrame final : public ShownFrame {
public:
    explicit HeldFrame(const Frame& frame) : m_frame(frame) {}
    Frame copy() const override { return m_frame; }

private:
    const Frame& m_frame;
};

// Told of every vertical blank with the frame shown then, while the scheduler
// holds the CPU (no scheduled thread runs), right after the pending buffer
// switched and the controller was sampled. Called with the scheduler's lock
// held, on whichever thread moves the clock: copy what is needed, hand it to
// the host thread and return; Scheduler::requestExit() is the only scheduler
// call allowed.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void presentFrame(const ShownFrame& frame, uint64_t vblank) = 0;
};

}  // namespace zv
