/*
 * Holds keyboard events in a deque behind one mutex: push and append add at the back and nextEvent
 * takes from the front, so events leave in arrival order.
 */
#include "platform/KeyboardEventQueue.h"

namespace zv {

void KeyboardEventQueue::push(KeyboardEvent event) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
}

void KeyboardEventQueue::append(const std::vector<KeyboardEvent>& events) {
    std::lock_guard lock(m_mutex);
    m_events.insert(m_events.end(), events.begin(), events.end());
}

// Each event takes the lock on its own, so another thread may read events before the source runs
// dry.
void KeyboardEventQueue::takeAllFrom(KeyboardTextSource& source) {
    while (std::optional<KeyboardEvent> event = source.nextEvent()) push(std::move(*event));
}

std::optional<KeyboardEvent> KeyboardEventQueue::nextEvent() {
    std::lock_guard lock(m_mutex);
    if (m_events.empty()) return std::nullopt;
    KeyboardEvent event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

}  // namespace zv
