/*
 * Implements the windowed back end. `create` first checks that a display is named, then opens an
 * SDL window and pairs it with a ScriptPlayer built from the playback options. At each vblank
 * sample, the window's queued typing is either dropped (while a script plays) or moved into
 * m_typing, and the controller state comes from the script or the window. pumpEvents ends the run
 * when the window closes, but only if attach has supplied a RunControl. presentFrame gives the
 * window a copy of each frame and lets the player see the original.
 */
#include "kernel/zorvel/WindowBackend.h"

#include <cstdlib>

#include "platform/OnScreenKeyboard.h"

namespace zv {

namespace {

constexpr const char* kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY"};
constexpr char kHowToRunHeadless[] =
    "run with --headless to go without a window (input from --script, frames to PNG files)";

// Takes the events of `source` and drops them.
void dropAll(KeyboardTextSource& source) {
    while (source.nextEvent()) {
    }
}

}  // namespace

bool WindowBackend::displayNamed() {
    // An empty value counts as unset, so DISPLAY="" with no WAYLAND_DISPLAY gives false.
    for (const char* variable : kDisplayVariables)
        if (const char* value = std::getenv(variable); value && *value) return true;
    return false;
}

Result<std::unique_ptr<WindowBackend>> WindowBackend::create(WindowOptions options) {
    if (!displayNamed())
        return Error{std::string("no display found: DISPLAY and WAYLAND_DISPLAY are not set; ") + kHowToRunHeadless};
    Result<std::unique_ptr<SdlWindow>> window = SdlWindow::create(options.scale, &isOnScreenKeyboardShowing);
    if (!window) return Error{window.error() + "; " + kHowToRunHeadless};
    return std::unique_ptr<WindowBackend>(new WindowBackend(window.release(), std::move(options.playback)));
}

KeyboardTextSource& WindowBackend::keyboardTextSource() {
    if (m_player.hasScript()) return m_player.keyboardEvents();
    return m_typing;
}

void WindowBackend::attach(RunControl& control) {
    m_control = &control;
    m_player.attach(control);
}

void WindowBackend::pumpEvents() {
    // m_closed makes endRun happen once, not on every later pump after the close.
    if (!m_window->pumpEvents() && !m_closed) {
        // Closing the window ends the run like the console's exit.
        m_closed = true;
        if (m_control) m_control->endRun(ExitStatus::Success);
    }
    m_window->present();
}

// While a script plays, it is the input: what is typed in the window is dropped.
ControllerState WindowBackend::sample(uint64_t vblank) {
    if (m_player.hasScript()) {
        // Typing is still drained during a script, so none of it is handed to m_typing later.
        dropAll(m_window->typing());
        return m_player.sample(vblank);
    }
    m_typing.takeAllFrom(m_window->typing());
    return m_window->controllerState();
}

void WindowBackend::presentFrame(const ShownFrame& shown, uint64_t vblank) {
    m_window->submitFrame(shown.copy());
    m_player.presentFrame(shown, vblank);
}

}  // namespace zv
