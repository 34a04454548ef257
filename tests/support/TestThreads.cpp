/*
 * Runs test lambdas on scheduled threads, keeping each lambda in a deque so its address stays
 * valid while the thread runs. create keeps the body and remembers its address by thread id; start
 * passes that address as the thread's argument block, so it needs a successful create first;
 * startRun hands the address straight to the scheduler.
 */
#include "support/TestThreads.h"

#include "platform/Scheduler.h"
#include "platform/console/threads.h"

namespace zv::test {

namespace {

// The entry gets the address of the body in the copied argument block.
int runBody(uint32_t, void* argument) {
    (**static_cast<std::function<void()>* const*>(argument))();
    return 0;
}

}  // namespace

std::function<void()>* TestThreads::keep(std::function<void()> body) {
    // Pushing at a deque's back leaves earlier elements in place, unlike a vector.
    m_bodies.push_back(std::move(body));
    return &m_bodies.back();
}

int TestThreads::create(const char* name, int priority, std::function<void()> body, int stackSize) {
    std::function<void()>* address = keep(std::move(body));
    int id = sceKernelCreateThread(name, runBody, priority, stackSize, 0, nullptr);
    if (id > 0) m_startArguments[id] = address;
    return id;
}

int TestThreads::start(int threadId) {
    std::function<void()>* address = m_startArguments.at(threadId);
    return sceKernelStartThread(threadId, sizeof address, &address);
}

int TestThreads::spawn(const char* name, int priority, std::function<void()> body, int stackSize) {
    int id = create(name, priority, std::move(body), stackSize);
    if (id < 0) return id;
    int result = start(id);
    return result < 0 ? result : id;
}

int TestThreads::startRun(const char* name, int priority, std::function<void()> body) {
    std::function<void()>* address = keep(std::move(body));
    return Scheduler::instance().start(name, runBody, priority, sizeof address, &address);
}

}  // namespace zv::test
