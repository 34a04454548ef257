#include "kernel/zorvel/WindowBackend.h"

#include <cstdio>

#include "platform/OnScreenKeyboard.h"

namespace zv {

Result<std::unique_ptr<WindowBackend>> WindowBackend::create(int scale,
                                                             std::optional<std::filesystem::path> finalScreenshot) {
    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::create(scale, &isOnScreenKeyboardShowing, &error);
    if (!window) return Error{error + " (run with --headless to go without a window)"};
    return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(window), std::move(finalScreenshot)));
}

void WindowBackend::pumpEvents() {
    if (!m_window->pumpEvents() && !m_closed) {
        // Closing the window ends the run like the console's exit.
        m_closed = true;
        if (m_control) m_control->endRun(0);
    }
    m_window->present();
}

ControllerState WindowBackend::sample(uint64_t) {
    std::lock_guard lock(m_mutex);
    while (std::optional<KeyboardEvent> event = m_window->nextKeyboardEvent()) m_typing.push_back(std::move(*event));
    return m_window->controllerState();
}

std::optional<KeyboardEvent> WindowBackend::nextEvent() {
    std::lock_guard lock(m_mutex);
    if (m_typing.empty()) return std::nullopt;
    KeyboardEvent event = std::move(m_typing.front());
    m_typing.pop_front();
    return event;
}

void WindowBackend::presentFrame(const ShownFrame& shown, uint64_t) {
    Frame frame = shown.copy();
    m_window->submitFrame(frame);
    if (m_finalScreenshot) {
        std::lock_guard lock(m_mutex);
        m_lastFrame = frame;
    }
}

bool WindowBackend::finish() {
    if (!m_finalScreenshot) return true;
    std::lock_guard lock(m_mutex);
    if (!m_lastFrame) return true;
    std::string error;
    if (!writeFramePng(*m_lastFrame, *m_finalScreenshot, &error)) {
        std::fprintf(stderr, "zorvel: %s\n", error.c_str());
        return false;
    }
    std::printf("zorvel: screenshot %s\n", m_finalScreenshot->c_str());
    return true;
}

}  // namespace zv
