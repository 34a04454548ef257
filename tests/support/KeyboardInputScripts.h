#pragma once
// Scripted input for the on-screen keyboard in tests: typing events handed
// out update by update, and a controller script that starts when the
// keyboard opens.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/InputSources.h"

namespace zv::test {

// Hands the keyboard its events by update: the events given for update n
// (0 the first) come out during that update. Runs `onUpdate` at the start of
// every update, on the thread running the dialog, where the keyboard's state
// may be read.
class ScriptedTyping : public KeyboardTextSource {
public:
    ScriptedTyping& at(int update, std::vector<KeyboardEvent> events);
    std::optional<KeyboardEvent> nextEvent() override;

    void fieldShown(KeyboardFieldMode mode) override;
    void fieldClosed(const KeyboardFieldClosing& closing) override;

    std::function<void(int update)> onUpdate;
    // The keyboard's text as each update began.
    const std::vector<std::u16string>& textsSeen() const { return m_textsSeen; }
    int updatesSeen() const { return m_update + 1; }

    // What the keyboard told of its fields, in order, and how many updates
    // had begun when it told each.
    struct FieldNews {
        enum class Kind { Shown, Closed } kind;
        KeyboardFieldMode mode;
        bool typedAnything;  // Closed only
        int updatesBegun;
    };
    const std::vector<FieldNews>& fieldNews() const { return m_fieldNews; }

private:
    std::map<int, std::vector<KeyboardEvent>> m_events;
    std::vector<std::u16string> m_textsSeen;
    std::vector<FieldNews> m_fieldNews;
    int m_update = -1;
    size_t m_nextInUpdate = 0;
    bool m_updateOpen = false;
};

KeyboardEvent typed(char16_t character);
KeyboardEvent replacedBy(std::u16string text);
KeyboardEvent accepted();
KeyboardEvent cancelled();
KeyboardEvent backspace();

// Controller states one vblank after another, from the first vblank at which
// the keyboard is open (so its first update sees the first state); at rest
// before and after.
class ScriptedController : public ControllerSource {
public:
    ScriptedController& hold(const ControllerState& state, int vblanks);
    ScriptedController& rest(int vblanks) { return hold(ControllerState(), vblanks); }
    // A stick push in one direction for one vblank, then one at rest.
    ScriptedController& stick(uint8_t x, uint8_t y);
    ScriptedController& left() { return stick(0, 128); }
    ScriptedController& right() { return stick(255, 128); }
    ScriptedController& up() { return stick(128, 0); }
    ScriptedController& down() { return stick(128, 255); }
    // Cross down for `vblanks`, then up for one.
    ScriptedController& cross(int vblanks = 3);

    ControllerState sample(uint64_t vblank) override;
    // Vblanks of the script played so far.
    size_t played() const { return m_played; }
    size_t length() const { return m_states.size(); }

private:
    std::vector<ControllerState> m_states;
    std::optional<uint64_t> m_firstVblank;
    size_t m_played = 0;
};

// Makes `source` the controller of the next runs (null: at rest) and puts
// the controller into analog mode, as the desktop runs it. Between runs only;
// resetPlatform undoes both.
void useController(ControllerSource* source);

}  // namespace zv::test
