/*
 * Drives the on-screen keyboard from scripts. ScriptedTyping keeps events keyed by update number
 * and hands them out from nextEvent. Each new update opens on the first call after the last one
 * closed, and the keyboard's text is recorded at that moment. Field notices are logged with the
 * number of updates begun so far. ScriptedController plays a list of states from the first vblank
 * at which the keyboard shows, and useController installs a source in the scheduler.
 */
#include "support/KeyboardInputScripts.h"

#include "platform/Controller.h"
#include "platform/OnScreenKeyboard.h"
#include "platform/Scheduler.h"
#include "platform/console/ctrl.h"

namespace zv::test {

ScriptedTyping& ScriptedTyping::at(int update, std::vector<KeyboardEvent> events) {
    auto& list = m_events[update];
    // Events given for an update already scripted are added after the earlier ones.
    list.insert(list.end(), events.begin(), events.end());
    return *this;
}

// The keyboard asks until there is nothing more or an event has closed it,
// so the next question after either begins a new update.
std::optional<KeyboardEvent> ScriptedTyping::nextEvent() {
    if (!m_updateOpen) {
        m_updateOpen = true;
        ++m_update;
        m_nextInUpdate = 0;
        // The text is recorded before onUpdate runs, so any change made by onUpdate shows only in
        // the next update's entry.
        m_textsSeen.emplace_back(OnScreenKeyboard::instance().text());
        if (onUpdate) onUpdate(m_update);
    }
    auto events = m_events.find(m_update);
    // An update with no events left still counts as begun; returning nullopt closes it.
    if (events == m_events.end() || m_nextInUpdate >= events->second.size()) {
        m_updateOpen = false;
        return std::nullopt;
    }
    KeyboardEvent event = events->second[m_nextInUpdate++];
    // Accept or Cancel closes the update. Any later events listed for the same update are never
    // handed out, because the next call moves to the next update.
    if (event.kind == KeyboardEvent::Kind::Accept || event.kind == KeyboardEvent::Kind::Cancel) m_updateOpen = false;
    return event;
}

void ScriptedTyping::fieldShown(KeyboardFieldMode mode) {
    // m_update starts at -1, so m_update + 1 is the number of updates begun.
    m_fieldNews.push_back({FieldNews::Kind::Shown, mode, false, m_update + 1});
}

void ScriptedTyping::fieldClosed(const KeyboardFieldClosing& closing) {
    m_fieldNews.push_back({FieldNews::Kind::Closed, closing.mode, closing.typedAnything, m_update + 1});
}

KeyboardEvent typed(char16_t character) { return {KeyboardEvent::Kind::Character, character, {}}; }
KeyboardEvent replacedBy(std::u16string text) { return {KeyboardEvent::Kind::ReplaceText, 0, std::move(text)}; }
KeyboardEvent accepted() { return {KeyboardEvent::Kind::Accept, 0, {}}; }
KeyboardEvent cancelled() { return {KeyboardEvent::Kind::Cancel, 0, {}}; }
KeyboardEvent backspace() { return {KeyboardEvent::Kind::Backspace, 0, {}}; }

ScriptedController& ScriptedController::hold(const ControllerState& state, int vblanks) {
    m_states.insert(m_states.end(), size_t(vblanks), state);
    return *this;
}

ScriptedController& ScriptedController::stick(uint8_t x, uint8_t y) {
    ControllerState pushed;
    pushed.stickX = x;
    pushed.stickY = y;
    // Chains hold and rest, so the push lasts one vblank followed by one at rest.
    return hold(pushed, 1).rest(1);
}

ScriptedController& ScriptedController::cross(int vblanks) {
    ControllerState down;
    down.buttons = kCtrlCross;
    return hold(down, vblanks).rest(1);
}

ControllerState ScriptedController::sample(uint64_t vblank) {
    // The start is latched once. Example: the keyboard first shows at vblank 100 with a 5-state
    // script, so vblanks 100 to 104 return states 0 to 4 and played becomes 5.
    if (!m_firstVblank && isOnScreenKeyboardShowing()) m_firstVblank = vblank;
    // Before the keyboard shows and after the script ends, the state is at rest and played stays
    // unchanged.
    if (!m_firstVblank || vblank - *m_firstVblank >= m_states.size()) return ControllerState();
    m_played = size_t(vblank - *m_firstVblank) + 1;
    return m_states[size_t(vblank - *m_firstVblank)];
}

// Between runs the test's thread is the only one touching the scheduler's
// configuration and the controller.
void useController(ControllerSource* source) {
    Scheduler& scheduler = Scheduler::instance();
    SchedulerConfig config = scheduler.config();
    config.controller = source;
    scheduler.configure(config);
    // Analog mode makes the stick values in the scripted states count.
    Controller::instance().setSamplingMode(kCtrlModeAnalog);
}

}  // namespace zv::test
