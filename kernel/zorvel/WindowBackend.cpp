#include "kernel/zorvel/WindowBackend.h"

#include <cstdlib>

#include "platform/OnScreenKeyboard.h"

namespace zv {

namespace {

constexpr const char* kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY"};
constexpr char kHowToRunHeadless[] =
    "run with --headless to go without a window (input from --script, frames to PNG files)";

}  // namespace

bool WindowBackend::displayNamed() {
    for (const char* variable : kDisplayVariables)
        if (const char* value = std::getenv(variable); value && *value) return true;
    return false;
}

Result<std::unique_ptr<WindowBackend>> WindowBackend::create(WindowOptions options) {
    if (!displayNamed())
        return Error{std::string("no display found: DISPLAY and WAYLAND_DISPLAY are not set; ") + kHowToRunHeadless};
    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::create(options.scale, &isOnScreenKeyboardShowing, &error);
    if (!window) return Error{error + "; " + kHowToRunHeadless};
    return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(window), std::move(options.playback)));
}

void WindowBackend::attach(RunControl& control) {
    m_control = &control;
    m_player.attach(control);
}

void WindowBackend::pumpEvents() {
    if (!m_window->pumpEvents() && !m_closed) {
        // Closing the window ends the run like the console's exit.
        m_closed = true;
        if (m_control) m_control->endRun(0);
    }
    m_window->present();
}

// While a script plays, it is the input: what is typed in the window is dropped.
ControllerState WindowBackend::sample(uint64_t vblank) {
    std::lock_guard lock(m_mutex);
    while (std::optional<KeyboardEvent> event = m_window->nextKeyboardEvent())
        if (!m_player.hasScript()) m_typing.push_back(std::move(*event));
    return m_player.hasScript() ? m_player.sample(vblank) : m_window->controllerState();
}

std::optional<KeyboardEvent> WindowBackend::nextEvent() {
    if (m_player.hasScript()) return m_player.nextEvent();
    std::lock_guard lock(m_mutex);
    if (m_typing.empty()) return std::nullopt;
    KeyboardEvent event = std::move(m_typing.front());
    m_typing.pop_front();
    return event;
}

void WindowBackend::presentFrame(const ShownFrame& shown, uint64_t vblank) {
    m_window->submitFrame(shown.copy());
    m_player.presentFrame(shown, vblank);
}

}  // namespace zv
