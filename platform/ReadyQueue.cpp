#include "platform/ReadyQueue.h"

#include "platform/ScheduledThread.h"

namespace zv {

void ReadyQueue::pushBack(ScheduledThread& thread) { m_queues[thread.priority].push_back(&thread); }

void ReadyQueue::pushFront(ScheduledThread& thread) { m_queues[thread.priority].push_front(&thread); }

ScheduledThread* ReadyQueue::takeFirst() {
    if (empty()) return nullptr;
    auto best = m_queues.begin();
    ScheduledThread* thread = best->second.front();
    best->second.pop_front();
    if (best->second.empty()) m_queues.erase(best);
    return thread;
}

}  // namespace zv
