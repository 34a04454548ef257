#pragma once
// The scheduler's ready queue: one first-come-first-served queue per
// priority; the smallest priority number runs first.
#include <climits>
#include <vector>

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

    bool empty() const { return m_entries.empty(); }
    int bestPriority() const { return empty() ? kNoPriority : m_entries.front().priority; }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        int priority;
        ScheduledThread* thread;
    };
    // The ready threads in the order they will run. Only a few are ready at
    // once and the vector keeps its capacity, so a thread that blocks and is
    // woken on every GE sync costs no allocation.
    std::vector<Entry> m_entries;
};

}  // namespace zv
