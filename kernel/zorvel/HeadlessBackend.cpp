#include "kernel/zorvel/HeadlessBackend.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace zv {

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : m_options(std::move(options)) {
    buildTimeline();
    std::optional<uint64_t> scriptEnd;
    if (m_options.script) scriptEnd = m_options.script->frames();
    if (scriptEnd && m_options.frameLimit) m_lastFrame = std::min(*scriptEnd, *m_options.frameLimit);
    else m_lastFrame = scriptEnd ? scriptEnd : m_options.frameLimit;
    if (m_options.finalScreenshot) m_shown.emplace();
    // Keyboard lines before the first frame are there for the first keyboard.
    // A quit there waits for the first frame: the run cannot be ended before
    // it has begun, and then ends after one frame, like a script without frames.
    const Frame nothingShownYet;
    for (; m_moment < m_moments.size() && m_moments[m_moment].afterVblank == 0 &&
           !std::holds_alternative<Script::Quit>(m_moments[m_moment].command->action);
         ++m_moment)
        act(*m_moments[m_moment].command, HeldFrame(nothingShownYet));
}

// Turns the script into hold segments (by the last vblank each covers) and
// moments (by the frame after which each acts).
void HeadlessBackend::buildTimeline() {
    if (!m_options.script) return;
    uint64_t frames = 0;
    for (const Script::Command& command : m_options.script->commands()) {
        if (const auto* hold = std::get_if<Script::Hold>(&command.action)) {
            frames += hold->frames;
            m_segments.push_back({frames, hold->state});
        } else {
            m_moments.push_back({frames, &command});
        }
    }
}

std::optional<RtcDateTime> HeadlessBackend::clockStart() const {
    return m_options.script ? m_options.script->clockStart() : std::nullopt;
}

ControllerState HeadlessBackend::sample(uint64_t vblank) {
    while (m_segment < m_segments.size() && m_segments[m_segment].lastVblank < vblank) ++m_segment;
    return m_segment < m_segments.size() ? m_segments[m_segment].state : ControllerState{};
}

std::optional<KeyboardEvent> HeadlessBackend::nextEvent() {
    std::lock_guard lock(m_keyboardMutex);
    if (m_keyboardEvents.empty()) return std::nullopt;
    KeyboardEvent event = std::move(m_keyboardEvents.front());
    m_keyboardEvents.pop_front();
    return event;
}

// The frame is copied only for a screenshot, and for the final screenshot
// when one is asked for.
void HeadlessBackend::presentFrame(const ShownFrame& frame, uint64_t vblank) {
    if (m_ended) return;
    if (m_shown) *m_shown = frame.copy();
    for (; m_moment < m_moments.size() && m_moments[m_moment].afterVblank <= vblank && !m_ended; ++m_moment)
        act(*m_moments[m_moment].command, frame);
    if (m_lastFrame && vblank >= *m_lastFrame) endRun(0);
}

void HeadlessBackend::act(const Script::Command& command, const ShownFrame& frame) {
    if (const auto* keyboard = std::get_if<Script::Keyboard>(&command.action)) {
        std::lock_guard lock(m_keyboardMutex);
        m_keyboardEvents.insert(m_keyboardEvents.end(), keyboard->events.begin(), keyboard->events.end());
    } else if (const auto* screenshot = std::get_if<Script::Screenshot>(&command.action)) {
        std::string error;
        std::filesystem::path file = screenshot->file;
        if (file.is_relative()) file = m_options.outputDirectory / file;
        if (!writeScreenshot(frame.copy(), file, &error)) {
            std::fprintf(stderr, "zorvel: script line %d: %s\n", command.line, error.c_str());
            endRun(1);
        }
    } else if (std::holds_alternative<Script::Quit>(command.action)) {
        endRun(0);
    }
}

bool HeadlessBackend::writeScreenshot(const Frame& frame, const std::filesystem::path& file,
                                      std::string* error) const {
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    if (!writeFramePng(frame, file.string(), error)) return false;
    std::printf("zorvel: screenshot %s\n", file.c_str());
    std::fflush(stdout);
    return true;
}

void HeadlessBackend::endRun(int exitStatus) {
    if (m_ended) return;
    m_ended = true;
    if (m_control) m_control->endRun(exitStatus);
}

bool HeadlessBackend::finish() {
    if (!m_options.finalScreenshot) return true;
    std::string error;
    if (writeScreenshot(m_shown ? *m_shown : Frame(), *m_options.finalScreenshot, &error)) return true;
    std::fprintf(stderr, "zorvel: %s\n", error.c_str());
    return false;
}

}  // namespace zv
