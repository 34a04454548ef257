#pragma once
// The on-screen keyboard behind sceUtilityOsk* (platform/console/osk.h): the dialog's
// states, the text being typed, typing with the stick and Cross on the key
// grid or through a KeyboardTextSource, and the panel it paints over the
// caller's frame.
//
// The text limit: at most min(characterLimit, outputLength - 1) characters
// (a characterLimit of 0 or less leaves only the buffer's bound), so the
// text and its zero unit always fit in the outputLength units of the output
// buffer. The keyboard never writes more, whatever characterLimit says.
//
// A field in the masked mode (kOskFieldMasked) is painted as one '*' per
// character, whoever types into it; the text source hears of the field's
// mode when it begins to show and when it closes.
//
// Cross acts on release: a key acts when Cross comes up on the key it went
// down on. A press that began before the dialog showed does nothing, and so
// does a stick held at the start until it has come back to rest. After OK or
// Cancel the dialog stays in its closing state until Cross is up, so a
// caller that reopens the keyboard while Cross is held does not reopen it at
// once.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/InputSources.h"
#include "platform/KeyboardKeyGrid.h"
#include "platform/console/osk.h"

namespace zv {

class OnScreenKeyboard {
public:
    static OnScreenKeyboard& instance();

    // The sceUtilityOsk* calls, as platform/console/osk.h describes them.
    int initStart(OskDialog* dialog);
    int status();
    int update();
    int shutdownStart();

    // True from a successful start until the dialog has finished. Safe to
    // call from any thread.
    bool isOpen() const;
    // Where typing from outside the key grid comes from (keys typed in the
    // window, texts queued by a script); null for none. Polled on every
    // update while the dialog shows; the source must outlive its use.
    void setTextSource(KeyboardTextSource* source) { m_textSource.store(source, std::memory_order_release); }

    // The text typed so far, and the caller's dialog record while a dialog
    // runs (null otherwise). Only from the thread running the dialog, as in a
    // KeyboardTextSource's nextEvent.
    std::u16string_view text() const { return m_text; }
    const OskDialog* dialog() const { return m_dialog; }

    // No dialog and no text source. Tests only.
    void reset();

private:
    void setStatus(OskStatus status);
    void show();
    void finish();

    void takeTextSourceEvents();
    void applyEvent(const KeyboardEvent& event);
    void takeControllerSample();
    void takeCross(bool crossDown);
    void navigate(std::optional<GridDirection> direction);
    void pressKey(const KeyboardKey& key);

    void type(char16_t character);
    void erase();
    void close(OskResult result);
    void writeOutput(std::u16string_view text);
    void paintPanel();

    static ControllerState readController();

    std::atomic<int> m_status{kOskStatusNone};
    std::atomic<KeyboardTextSource*> m_textSource{nullptr};

    // Everything below belongs to the thread running the dialog.
    OskDialog* m_dialog = nullptr;  // the caller's records, until the dialog finishes
    OskInputField* m_field = nullptr;
    std::u16string m_prompt;
    std::u16string m_text;
    size_t m_maxCharacters = 0;
    KeyboardFieldMode m_mode = KeyboardFieldMode::Plain;
    bool m_typedAnything = false;  // a character was typed since the field showed
    bool m_startingReported = false;
    bool m_shutdownRequested = false;
    uint64_t m_updates = 0;

    KeyboardKeyGrid m_grid;
    bool m_crossWasDown = true;
    std::optional<KeyboardKey> m_pressedKey;
    std::optional<GridDirection> m_heldDirection;
    int m_heldUpdates = 0;
    bool m_waitingForRestingStick = true;
};

// The back ends' view of the keyboard.
void setKeyboardTextSource(KeyboardTextSource* source);
// True while a keyboard dialog is open (starting, showing or closing), when
// typed keys belong to the keyboard rather than the controller.
bool isOnScreenKeyboardShowing();

}  // namespace zv
