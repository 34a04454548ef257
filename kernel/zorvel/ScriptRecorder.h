#pragma once
// Records the input of a run as a script that replays to the same frames: it
// stands between a back end's sources and the platform, passes everything on
// and writes down what it passed and at which frame.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "kernel/zorvel/Script.h"
#include "platform/InputSources.h"
#include "platform/console/rtc.h"

namespace zv {

class ScriptRecorder final : public ControllerSource, public KeyboardTextSource {
public:
    ScriptRecorder(ControllerSource& controller, KeyboardTextSource& keyboard, const RtcDateTime& clockStart);

    ControllerState sample(uint64_t vblank) override;
    std::optional<KeyboardEvent> nextEvent() override;
    // Passed on to the back end's source; a masked field that was typed into
    // is remembered.
    void fieldShown(KeyboardFieldMode mode) override;
    void fieldClosed(const KeyboardFieldClosing& closing) override;

    // The script so far: the clock's start, the input frame by frame, quit.
    std::string text();
    // Writes text() to `file`, which is created (or made) readable and
    // writable by its owner only: a recording keeps what was typed, so that
    // it replays, passwords included. Fails with a message naming the file.
    Result<void> save(const std::filesystem::path& file);
    // Whether text was typed into a masked field (a password) while
    // recording, on the key grid or by the back end: the recording then
    // holds it as it was typed.
    bool holdsMaskedText();

private:
    void flushHold();
    void flushKeyboard();

    std::mutex m_mutex;  // samples come at hand-offs, keyboard polls from scheduled threads
    ControllerSource& m_controller;
    KeyboardTextSource& m_keyboard;
    std::vector<std::string> m_lines;
    Script::Hold m_run;                        // identical samples not yet written
    std::vector<KeyboardEvent> m_keyboardRun;  // events polled since the last sample
    uint64_t m_lastVblank = 0;
    bool m_maskedFieldShowing = false;
    bool m_holdsMaskedText = false;
};

}  // namespace zv
