/*
 * Sits between the real controller and keyboard sources and their consumer, passing each sample
 * and keyboard event through while writing it down as script lines. Samples in a row with the same
 * state merge into one hold or wait line. Keyboard events collected between samples are written
 * before the next hold, so replay sees both in the order they happened. One mutex guards the
 * lines, the pending run and the masked-text flags. text() flushes what is pending and ends with
 * quit, and save() writes that text to a file only its owner can read and write.
 */
#include "kernel/zorvel/ScriptRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zv {

namespace {

// Readable and writable by its owner only.
constexpr mode_t kRecordingMode = S_IRUSR | S_IWUSR;

}  // namespace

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
    // Counts frames since the previous sample: with the last at 10 and this one at 13, the state
    // counts for 3 frames. A vblank that is not after the last counts as 1.
    uint64_t frames = vblank > m_lastVblank ? vblank - m_lastVblank : 1;
    m_lastVblank = vblank;
    // A changed state writes out the finished run before the new one starts.
    if (m_run.frames > 0 && !(m_run.state == state)) flushHold();
    m_run.state = state;
    m_run.frames += frames;
    return state;
}

std::optional<KeyboardEvent> ScriptRecorder::nextEvent() {
    std::optional<KeyboardEvent> event = m_keyboard.nextEvent();
    if (!event) return event;
    std::lock_guard lock(m_mutex);
    // The frames held so far are written first, so the event comes after them.
    flushHold();
    m_keyboardRun.push_back(*event);
    bool typesText = event->kind == KeyboardEvent::Kind::Character ||
                     (event->kind == KeyboardEvent::Kind::ReplaceText && !event->text.empty());
    if (m_maskedFieldShowing && typesText) m_holdsMaskedText = true;
    return event;
}

void ScriptRecorder::fieldShown(KeyboardFieldMode mode) {
    m_keyboard.fieldShown(mode);
    std::lock_guard lock(m_mutex);
    m_maskedFieldShowing = mode == KeyboardFieldMode::Masked;
}

// The keyboard knows what was typed on its key grid, which the recording
// holds as stick moves and Cross presses that replay to the same text.
void ScriptRecorder::fieldClosed(const KeyboardFieldClosing& closing) {
    m_keyboard.fieldClosed(closing);
    std::lock_guard lock(m_mutex);
    if (closing.mode == KeyboardFieldMode::Masked && closing.typedAnything) m_holdsMaskedText = true;
    m_maskedFieldShowing = false;
}

bool ScriptRecorder::holdsMaskedText() {
    std::lock_guard lock(m_mutex);
    return m_holdsMaskedText;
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
    // Created with the owner's rights only, and an older file that others
    // could read is made private before anything is written into it.
    int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kRecordingMode);
    if (descriptor < 0) return Error{"cannot write the recording " + file.string() + ": " + std::strerror(errno)};
    // The mode given to open applies only when open creates the file, so an existing file also
    // gets the owner-only mode here.
    bool written = fchmod(descriptor, kRecordingMode) == 0;
    for (size_t done = 0; written && done < script.size();) {
        ssize_t count = write(descriptor, script.data() + done, script.size() - done);
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) done += size_t(count);
    }
    int problem = written ? 0 : errno;
    // A close error is reported only when writing succeeded, so the error shown is the first
    // failure's errno.
    if (close(descriptor) != 0 && written) {
        written = false;
        problem = errno;
    }
    if (!written) return Error{"cannot write the recording " + file.string() + ": " + std::strerror(problem)};
    return {};
}

}  // namespace zv
