#include "kernel/zorvel/ScriptRecorder.h"

#include <fstream>

namespace zv {

ScriptRecorder::ScriptRecorder(ControllerSource& controller, KeyboardTextSource& keyboard,
                               const RtcDateTime& clockStart)
    : m_controller(controller), m_keyboard(keyboard) {
    m_lines.push_back("# recorded by zorvel --record");
    m_lines.push_back(Script::formatClock(clockStart));
}

ControllerState ScriptRecorder::sample(uint64_t vblank) {
    ControllerState state = m_controller.sample(vblank);
    std::lock_guard lock(m_mutex);
    flushKeyboard();
    uint64_t frames = vblank > m_lastVblank ? vblank - m_lastVblank : 1;
    m_lastVblank = vblank;
    if (m_run.frames > 0 && !(m_run.state == state)) flushHold();
    m_run.state = state;
    m_run.frames += frames;
    return state;
}

std::optional<KeyboardEvent> ScriptRecorder::nextEvent() {
    std::optional<KeyboardEvent> event = m_keyboard.nextEvent();
    if (!event) return event;
    std::lock_guard lock(m_mutex);
    flushHold();
    m_keyboardRun.push_back(*event);
    return event;
}

void ScriptRecorder::flushHold() {
    if (m_run.frames == 0) return;
    m_lines.push_back(Script::formatHold(m_run));
    m_run = {};
}

void ScriptRecorder::flushKeyboard() {
    for (std::string& line : Script::formatKeyboard(m_keyboardRun)) m_lines.push_back(std::move(line));
    m_keyboardRun.clear();
}

std::string ScriptRecorder::text() {
    std::lock_guard lock(m_mutex);
    flushHold();
    flushKeyboard();
    std::string text;
    for (const std::string& line : m_lines) text += line + "\n";
    return text + "quit\n";
}

Result<void> ScriptRecorder::save(const std::filesystem::path& file) {
    std::string script = text();
    std::ofstream stream(file, std::ios::binary);
    stream << script;
    stream.close();
    if (!stream) return Error{"cannot write the recording " + file.string()};
    return {};
}

}  // namespace zv
