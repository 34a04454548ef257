/*
 * Keeps the ready threads in one vector sorted by priority number, placing each by a linear
 * search, so the front is the next to run.
 */
#include "platform/ReadyQueue.h"

#include <algorithm>

#include "platform/ScheduledThread.h"

namespace zv {

void ReadyQueue::pushBack(ScheduledThread& thread) {
    // Inserts before the first strictly larger number: with [16, 16, 32], a new 16 lands at index
    // 2, after its equals, where pushFront's >= would put it at 0.
    auto behindEquals = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const Entry& entry) { return entry.priority > thread.priority; });
    m_entries.insert(behindEquals, {thread.priority, &thread});
}

void ReadyQueue::pushFront(ScheduledThread& thread) {
    auto beforeEquals = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const Entry& entry) { return entry.priority >= thread.priority; });
    m_entries.insert(beforeEquals, {thread.priority, &thread});
}

ScheduledThread* ReadyQueue::takeFirst() {
    if (empty()) return nullptr;
    ScheduledThread* thread = m_entries.front().thread;
    m_entries.erase(m_entries.begin());
    return thread;
}

}  // namespace zv
