#pragma once
// The scheduler's ready queue: one first-come-first-served queue per
// priority; the smallest priority number runs first.
#include <climits>
#include <deque>
#include <map>

namespace zv {

struct ScheduledThread;

class ReadyQueue {
public:
    // Priority number of a queue with nothing ready: worse than any thread's.
    static constexpr int kNoPriority = INT_MAX;

    // A thread that became ready (started, woken) queues behind its equals.
    void pushBack(ScheduledThread& thread);
    // A preempted thread goes back before its equals: it keeps its turn.
    void pushFront(ScheduledThread& thread);
    // Takes the first thread of the best priority; null when empty.
    ScheduledThread* takeFirst();

    bool empty() const { return m_queues.empty(); }
    int bestPriority() const { return empty() ? kNoPriority : m_queues.begin()->first; }
    void clear() { m_queues.clear(); }

private:
    std::map<int, std::deque<ScheduledThread*>> m_queues;  // never holds an empty queue
};

}  // namespace zv
