#include "kernel/zorvel/ScriptPlayer.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace zv {

ScriptPlayer::ScriptPlayer(PlaybackOptions options) : m_options(std::move(options)) {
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
void ScriptPlayer::buildTimeline() {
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

std::optional<RtcDateTime> ScriptPlayer::clockStart() const {
    return m_options.script ? m_options.script->clockStart() : std::nullopt;
}

ControllerState ScriptPlayer::sample(uint64_t vblank) {
    while (m_segment < m_segments.size() && m_segments[m_segment].lastVblank < vblank) ++m_segment;
    return m_segment < m_segments.size() ? m_segments[m_segment].state : ControllerState{};
}

// The frame is copied only for a screenshot, and for the final screenshot
// when one is asked for.
void ScriptPlayer::presentFrame(const ShownFrame& frame, uint64_t vblank) {
    if (m_ended) return;
    if (m_shown) {
        Frame shown = frame.copy();
        std::lock_guard lock(m_shownMutex);
        *m_shown = std::move(shown);
    }
    for (; m_moment < m_moments.size() && m_moments[m_moment].afterVblank <= vblank && !m_ended; ++m_moment)
        act(*m_moments[m_moment].command, frame);
    if (m_lastFrame && vblank >= *m_lastFrame) endRun(ExitStatus::Success);
}

void ScriptPlayer::act(const Script::Command& command, const ShownFrame& frame) {
    if (const auto* keyboard = std::get_if<Script::Keyboard>(&command.action)) {
        m_keyboardEvents.append(keyboard->events);
    } else if (const auto* screenshot = std::get_if<Script::Screenshot>(&command.action)) {
        if (Result<void> saved = saveScreenshot(frame.copy(), screenshot->file); !saved) {
            std::fprintf(stderr, "zorvel: script line %d: %s\n", command.line, saved.error().c_str());
            endRun(ExitStatus::RunFailed);
        }
    } else if (std::holds_alternative<Script::Quit>(command.action)) {
        endRun(ExitStatus::Success);
    }
}

Result<void> ScriptPlayer::saveScreenshot(const Frame& frame, const std::filesystem::path& name) {
    if (m_options.screenshots == ScreenshotTarget::Memory) {
        m_keptScreenshots[name.string()] = frame;
        return {};
    }
    return writeScreenshot(frame, name.is_relative() ? m_options.outputDirectory / name : name);
}

Result<void> ScriptPlayer::writeScreenshot(const Frame& frame, const std::filesystem::path& file) const {
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    if (Result<void> written = writeFramePng(frame, file.string()); !written) return written;
    std::printf("zorvel: screenshot %s\n", file.c_str());
    std::fflush(stdout);
    return {};
}

void ScriptPlayer::endRun(ExitStatus status) {
    if (m_ended) return;
    m_ended = true;
    if (m_control) m_control->endRun(status);
}

bool ScriptPlayer::finish() {
    if (!m_options.finalScreenshot) return true;
    std::lock_guard lock(m_shownMutex);
    Result<void> written = writeScreenshot(m_shown ? *m_shown : Frame(), *m_options.finalScreenshot);
    if (!written) std::fprintf(stderr, "zorvel: %s\n", written.error().c_str());
    return written.ok();
}

}  // namespace zv
