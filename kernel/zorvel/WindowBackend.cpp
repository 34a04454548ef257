#include "kernel/zorvel/WindowBackend.h"

#include <cstdio>

#include "platform/OnScreenKeyboard.h"

namespace zv {

Result<std::unique_ptr<WindowBackend>> WindowBackend::create(int scale,
                                                             std::optional<std::filesystem::path> finalScreenshot) {
    Result<std::unique_ptr<SdlWindow>> window = SdlWindow::create(scale, &isOnScreenKeyboardShowing);
    if (!window) return Error{window.error() + " (run with --headless to go without a window)"};
    return std::unique_ptr<WindowBackend>(new WindowBackend(window.release(), std::move(finalScreenshot)));
}

void WindowBackend::pumpEvents() {
    if (!m_window->pumpEvents() && !m_closed) {
        // Closing the window ends the run like the console's exit.
        m_closed = true;
        if (m_control) m_control->endRun(ExitStatus::Success);
    }
    m_window->present();
}

ControllerState WindowBackend::sample(uint64_t) {
    m_typing.takeAllFrom(m_window->typing());
    return m_window->controllerState();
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
    if (Result<void> written = writeFramePng(*m_lastFrame, *m_finalScreenshot); !written) {
        std::fprintf(stderr, "zorvel: %s\n", written.error().c_str());
        return false;
    }
    std::printf("zorvel: screenshot %s\n", m_finalScreenshot->c_str());
    return true;
}

}  // namespace zv
