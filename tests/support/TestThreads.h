#pragma once
// Scheduled threads that run test lambdas. The lambdas are kept here, so they
// live as long as this object (keep it beyond the runs that use them).
#include <deque>
#include <functional>
#include <map>

namespace zv::test {

class TestThreads {
public:
    // sceKernelCreateThread with an entry that runs `body`. Returns the id or
    // the error.
    int create(const char* name, int priority, std::function<void()> body, int stackSize = 0x10000);
    // sceKernelStartThread for a thread made by create(). Returns its result.
    int start(int threadId);
    // create, then start. Returns the id (or the error).
    int spawn(const char* name, int priority, std::function<void()> body, int stackSize = 0x10000);
    // Scheduler::start with a first thread that runs `body` (the host API, for
    // tests that drive a whole run themselves). Returns the id or the error.
    int startRun(const char* name, int priority, std::function<void()> body);

private:
    std::function<void()>* keep(std::function<void()> body);

    std::deque<std::function<void()>> m_bodies;  // stable addresses
    std::map<int, std::function<void()>*> m_startArguments;
};

}  // namespace zv::test
