#pragma once
// Typing waiting for the on-screen keyboard, first in first out: what a
// script queues at its moments, what the PC keyboard types into a window. One
// thread may put events in while another takes them out.
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/InputSources.h"

namespace zv {

class KeyboardEventQueue final : public KeyboardTextSource {
public:
    void push(KeyboardEvent event);
    void append(const std::vector<KeyboardEvent>& events);
    // Moves every event of `source` to the end of this queue.
    void takeAllFrom(KeyboardTextSource& source);

    // The oldest event, taken out; nothing when the queue is empty.
    std::optional<KeyboardEvent> nextEvent() override;

private:
    std::mutex m_mutex;
    std::deque<KeyboardEvent> m_events;
};

}  // namespace zv
