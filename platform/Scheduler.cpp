#include "platform/Scheduler.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Controller.h"
#include "platform/Display.h"
#include "platform/InputSources.h"

namespace zv {

namespace {

// Host stacks: the requested size is only a hint (the shell's loading thread
// asks for 4,096 bytes). The sanitizers' instrumented frames are several
// times larger, so their builds get more.
#if defined(ZORVEL_ASAN) || defined(ZORVEL_TSAN)
constexpr size_t kMinimumHostStackBytes = 8u << 20;
#else
constexpr size_t kMinimumHostStackBytes = 1u << 20;
#endif
constexpr int kHighestPriority = 1;
constexpr int kLowestPriority = 126;
constexpr size_t kMaxNameLength = 31;
// Far more than the system ever makes; a runaway loop of creations fails
// instead of exhausting the host.
constexpr size_t kMaxThreads = 256;

// The record of the calling thread, when the scheduler made it.
thread_local ScheduledThread* t_self = nullptr;
// Set while the clock's back-end callbacks run: the calling thread already
// holds the scheduler's lock (requestExit must not take it again).
thread_local bool t_inClockCallback = false;

// Thrown by sceKernelExitDeleteThread and caught where the thread began, so
// that the thread's frames unwind while it still holds the CPU.
struct ThreadExit {
    int status;
};

class ClockCallbackScope {
public:
    ClockCallbackScope() { t_inClockCallback = true; }
    ~ClockCallbackScope() { t_inClockCallback = false; }
    ClockCallbackScope(const ClockCallbackScope&) = delete;
    ClockCallbackScope& operator=(const ClockCallbackScope&) = delete;
};

// Misuse of the host API is a bug of the host: stop with the reason.
void require(bool condition, const char* message) {
    if (condition) return;
    std::fprintf(stderr, "zorvel: scheduler: %s\n", message);
    std::abort();
}

bool spawnHostThread(ScheduledThread& thread, void* (*main)(void*)) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t handle;
    bool started = pthread_attr_setstacksize(&attributes, thread.stackBytes) == 0 &&
                   pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE) == 0 &&
                   pthread_create(&handle, &attributes, main, &thread) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

}  // namespace

Scheduler& Scheduler::instance() {
    // Never destroyed: threads parked at the end of a run wait on its mutex
    // and on their records until the process exits.
    static Scheduler* const scheduler = new Scheduler;
    return *scheduler;
}

// ---- Host side ----

void Scheduler::configure(const SchedulerConfig& config) {
    Lock lock(m_mutex);
    require(!m_runActive, "configure() while a run goes on");
    m_config = config;
}

void Scheduler::addExitHook(std::function<void()> hook) {
    Lock lock(m_mutex);
    m_exitHooks.push_back(std::move(hook));
}

int Scheduler::start(const char* name, ThreadEntry entry, int priority, uint32_t argumentLength,
                     const void* argument) {
    Lock lock(m_mutex);
    require(!t_self, "start() from a scheduled thread");
    require(!m_runActive, "start() while a run goes on");
    int id = createThreadLocked(name, entry, priority, 0);
    if (id < 0) return id;
    if (int result = startThreadLocked(id, argumentLength, argument); result < 0) {
        m_threads.erase(id);
        return result;
    }
    m_runActive = true;
    m_exitRequested = false;
    m_exitStatus = ExitStatus::Success;
    m_outcome.reset();
    m_exitHooksDue = false;
    m_firstThreadId = id;
    m_wallOrigin = std::chrono::steady_clock::now() - std::chrono::microseconds(now());
    dispatch(lock);
    return id;
}

RunOutcome Scheduler::waitForEnd(const std::function<void()>& pump, std::chrono::milliseconds pumpInterval) {
    require(!t_self, "waitForEnd() from a scheduled thread");
    Lock lock(m_mutex);
    require(m_runActive || m_outcome, "waitForEnd() without a run");
    auto ended = [this] { return !m_runActive; };
    if (!pump) {
        m_hostCondition.wait(lock, ended);
    } else {
        while (!m_hostCondition.wait_for(lock, pumpInterval, ended)) {
            lock.unlock();
            pump();
            lock.lock();
        }
    }
    RunOutcome outcome = takeOutcome(lock);
    if (lock.owns_lock()) lock.unlock();
    joinFinishedHostThreads();
    return outcome;
}

std::optional<RunOutcome> Scheduler::pollEnd() {
    Lock lock(m_mutex);
    if (m_runActive || !m_outcome) return std::nullopt;
    RunOutcome outcome = takeOutcome(lock);
    if (lock.owns_lock()) lock.unlock();
    joinFinishedHostThreads();
    return outcome;
}

void Scheduler::requestExit() {
    if (t_inClockCallback) {
        m_exitRequested = true;  // this thread holds the lock and looks at the flag next
        return;
    }
    Lock lock(m_mutex);
    m_exitRequested = true;
    m_idleCondition.notify_all();
}

void Scheduler::reset() {
    Lock lock(m_mutex);
    require(!m_runActive, "reset() while a run goes on");
    abandonThreads();
    m_nextThreadId = 1;
    m_now.store(0, std::memory_order_release);
    m_config = SchedulerConfig();
    m_exitHooks.clear();
    m_outcome.reset();
    m_exitHooksDue = false;
    m_exitRequested = false;
    m_nextWaitSequence = 0;
    m_firstThreadId = 0;
}

RunOutcome Scheduler::takeOutcome(Lock& lock) {
    RunOutcome outcome = *m_outcome;
    if (!m_exitHooksDue) return outcome;
    m_exitHooksDue = false;
    std::vector<std::function<void()>> hooks = m_exitHooks;
    lock.unlock();
    for (const auto& hook : hooks) hook();
    return outcome;
}

// ---- Platform calls ----

void Scheduler::platformCall() {
    ScheduledThread* self = t_self;
    if (!self) return;
    Lock lock(m_mutex);
    yieldIfOutranked(lock, *self);
}

void Scheduler::requireScheduledThread(std::string_view call) const { callingThread(call); }

bool Scheduler::onScheduledThread() { return t_self != nullptr; }

int Scheduler::liveThreadCount() const {
    Lock lock(m_mutex);
    return int(std::count_if(m_threads.begin(), m_threads.end(),
                             [](const auto& entry) { return entry.second->state != ThreadState::Dormant; }));
}

ScheduledThread& Scheduler::callingThread(std::string_view call) const {
    if (t_self) return *t_self;
    std::fprintf(stderr,
                 "zorvel: %.*s was called from a thread the scheduler does not know. Blocking platform calls "
                 "must come from scheduled threads (made with sceKernelCreateThread, or Scheduler::start; "
                 "tests run such code inside runScheduled).\n",
                 int(call.size()), call.data());
    std::abort();
}

void Scheduler::blockUntil(uint64_t time, WaitReason reason) {
    ScheduledThread& self = callingThread("a blocking platform call");
    Lock lock(m_mutex);
    if (m_exitRequested || time <= now()) return yieldIfOutranked(lock, self);
    self.state = ThreadState::Waiting;
    self.waitReason = reason;
    self.wakeTime = time;
    m_timedWaits.push({time, m_nextWaitSequence++, &self});
    switchAway(lock, self);
}

uint64_t Scheduler::waitForVblank(WaitReason reason) {
    uint64_t vblank = vblankAfter(now());
    blockUntil(vblankTime(vblank), reason);
    return vblank;
}

void Scheduler::sleep() {
    ScheduledThread& self = callingThread("sceKernelSleepThread");
    Lock lock(m_mutex);
    if (m_exitRequested) return yieldIfOutranked(lock, self);
    if (self.wakeupCount > 0) {
        --self.wakeupCount;
        return yieldIfOutranked(lock, self);
    }
    self.state = ThreadState::Sleeping;
    switchAway(lock, self);
}

int Scheduler::wakeup(int threadId) {
    Lock lock(m_mutex);
    ScheduledThread* thread = findThread(threadId);
    if (!thread) return kThreadErrorUnknownThread;
    if (thread->state == ThreadState::Sleeping)
        makeReady(*thread);
    else
        ++thread->wakeupCount;
    if (t_self) yieldIfOutranked(lock, *t_self);
    return 0;
}

int Scheduler::currentThreadId() const { return t_self ? t_self->id : kThreadErrorUnknownThread; }

int Scheduler::createThread(const char* name, ThreadEntry entry, int priority, int stackSize) {
    Lock lock(m_mutex);
    return createThreadLocked(name, entry, priority, stackSize);
}

int Scheduler::startThread(int threadId, uint32_t argumentLength, const void* argument) {
    Lock lock(m_mutex);
    int result = startThreadLocked(threadId, argumentLength, argument);
    if (result == 0 && t_self) yieldIfOutranked(lock, *t_self);
    return result;
}

void Scheduler::exitCurrentThread(int status) {
    callingThread("sceKernelExitDeleteThread");
    throw ThreadExit{status};
}

void Scheduler::exitRun(ExitStatus status) {
    ScheduledThread& self = callingThread("sceKernelExitGame");
    Lock lock(m_mutex);
    if (m_exitStatus == ExitStatus::Success) m_exitStatus = status;  // a failure wins over a plain exit
    m_exitRequested = true;
    stopForExit(lock, self);
}

// ---- Threads ----

ScheduledThread* Scheduler::findThread(int threadId) const {
    auto found = m_threads.find(threadId);
    return found == m_threads.end() ? nullptr : found->second.get();
}

int Scheduler::createThreadLocked(const char* name, ThreadEntry entry, int priority, int stackSize) {
    if (priority < kHighestPriority || priority > kLowestPriority) return kThreadErrorBadPriority;
    if (!entry || stackSize < 0) return kThreadErrorBadArgument;
    if (m_threads.size() >= kMaxThreads) return kThreadErrorNoMemory;
    std::string threadName = name ? std::string(name, strnlen(name, kMaxNameLength)) : std::string();
    size_t stackBytes = std::max(size_t(stackSize), kMinimumHostStackBytes);
    int id = m_nextThreadId++;
    m_threads.emplace(id, std::make_unique<ScheduledThread>(id, std::move(threadName), entry, priority, stackBytes));
    return id;
}

int Scheduler::startThreadLocked(int threadId, uint32_t argumentLength, const void* argument) {
    ScheduledThread* thread = findThread(threadId);
    if (!thread) return kThreadErrorUnknownThread;
    if (thread->state != ThreadState::Dormant) return kThreadErrorNotDormant;
    if (argumentLength > 0 && !argument) return kThreadErrorBadArgument;
    auto bytes = static_cast<const uint8_t*>(argument);
    thread->argument.assign(bytes, bytes + argumentLength);
    thread->hasArgument = argument != nullptr;
    thread->wakeupCount = 0;
    if (!spawnHostThread(*thread, &Scheduler::threadMain)) return kThreadErrorNoMemory;
    makeReady(*thread);
    return 0;
}

void* Scheduler::threadMain(void* record) {
    auto& self = *static_cast<ScheduledThread*>(record);
    t_self = &self;
    Scheduler& scheduler = instance();
    {
        Lock lock(scheduler.m_mutex);
        scheduler.waitForCpu(lock, self);
    }
    bool deleted = false;
    try {
        self.entry(uint32_t(self.argument.size()), self.hasArgument ? self.argument.data() : nullptr);
    } catch (const ThreadExit&) {
        deleted = true;
    }
    {
        // Registered before the CPU is handed on, so that the host, which may
        // run as soon as it is, joins this host thread and its thread-local
        // storage is gone before the host goes on (or the process exits).
        std::lock_guard finished(scheduler.m_finishedMutex);
        scheduler.m_finishedHostThreads.push_back(pthread_self());
    }
    scheduler.finishThread(self, deleted);
    return nullptr;
}

void Scheduler::joinFinishedHostThreads() {
    std::vector<pthread_t> finished;
    {
        std::lock_guard lock(m_finishedMutex);
        finished.swap(m_finishedHostThreads);
    }
    for (pthread_t thread : finished) pthread_join(thread, nullptr);
}

void Scheduler::finishThread(ScheduledThread& self, bool deleted) {
    Lock lock(m_mutex);
    t_self = nullptr;
    // The host thread ends right after: a returned thread stays as a dormant
    // record that can be started again, a deleted one is gone.
    if (deleted)
        m_threads.erase(self.id);
    else
        self.state = ThreadState::Dormant;
    dispatch(lock);
}

// ---- Hand-offs ----

void Scheduler::yieldIfOutranked(Lock& lock, ScheduledThread& self) {
    if (m_exitRequested) stopForExit(lock, self);
    if (m_ready.bestPriority() >= self.priority) return;
    self.state = ThreadState::Ready;
    m_ready.pushFront(self);
    switchAway(lock, self);
}

void Scheduler::switchAway(Lock& lock, ScheduledThread& self) {
    dispatch(lock);
    waitForCpu(lock, self);
}

void Scheduler::waitForCpu(Lock& lock, ScheduledThread& self) {
    self.condition.wait(lock, [&] { return m_running == &self; });
}

void Scheduler::stopForExit(Lock& lock, ScheduledThread& self) {
    dispatch(lock);  // sees the request and ends the run
    // Parked for good: the record is kept, and nothing notifies it again.
    for (;;) self.condition.wait(lock);
}

void Scheduler::dispatch(Lock& lock) {
    m_running = nullptr;
    for (;;) {
        if (m_exitRequested) return endRun({RunOutcome::Reason::Exit, m_exitStatus, {}});
        if (ScheduledThread* next = m_ready.takeFirst()) {
            next->state = ThreadState::Running;
            m_running = next;
            next->condition.notify_one();
            return;
        }
        if (m_timedWaits.empty()) return endIdleRun();
        advanceClock(lock);
    }
}

void Scheduler::makeReady(ScheduledThread& thread) {
    thread.state = ThreadState::Ready;
    m_ready.pushBack(thread);
    m_idleCondition.notify_all();  // a paced clock may be sleeping for the wall clock
}

// ---- The clock ----

void Scheduler::advanceClock(Lock& lock) {
    uint64_t vblank = vblankAfter(now());
    uint64_t time = std::min(m_timedWaits.top().time, vblankTime(vblank));
    if (m_config.pacing == Pacing::WallClock && !sleepUntilWallClock(lock, time)) return;
    m_now.store(time, std::memory_order_release);
    if (time == vblankTime(vblank)) handleVblank(vblank);
    wakeThreadsDueBy(time);
}

bool Scheduler::sleepUntilWallClock(Lock& lock, uint64_t time) {
    auto deadline = m_wallOrigin + std::chrono::microseconds(time);
    bool interrupted =
        m_idleCondition.wait_until(lock, deadline, [this] { return m_exitRequested || !m_ready.empty(); });
    return !interrupted;
}

namespace {

// What the display shows now, copied on request.
struct DisplayedFrame final : ShownFrame {
    Frame copy() const override { return Display::instance().capture(); }
};

}  // namespace

void Scheduler::handleVblank(uint64_t vblank) {
    ClockCallbackScope callbacks;
    Display::instance().onVblank();
    ControllerState sample = m_config.controller ? m_config.controller->sample(vblank) : ControllerState();
    Controller::instance().latch(sample, now());
    if (m_config.frames) m_config.frames->presentFrame(DisplayedFrame(), vblank);
}

void Scheduler::wakeThreadsDueBy(uint64_t time) {
    while (!m_timedWaits.empty() && m_timedWaits.top().time <= time) {
        ScheduledThread* thread = m_timedWaits.top().thread;
        m_timedWaits.pop();
        makeReady(*thread);
    }
}

// ---- The end of a run ----

void Scheduler::endIdleRun() {
    if (m_config.whenIdle == WhenIdle::FinishOnceFirstThreadEnded && firstThreadEnded())
        return endRun({RunOutcome::Reason::Finished, ExitStatus::Success, {}});
    std::string report = deadlockReport();
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    endRun({RunOutcome::Reason::Deadlock, ExitStatus::Deadlock, std::move(report)});
}

bool Scheduler::firstThreadEnded() const {
    ScheduledThread* first = findThread(m_firstThreadId);
    return !first || first->state == ThreadState::Dormant;
}

std::string Scheduler::deadlockReport() const {
    std::string report = "zorvel: deadlock at " + std::to_string(now()) +
                         " us of virtual time: no thread is ready and none waits on a delay, a vblank, a "
                         "controller read or the GE. Threads:\n";
    for (const auto& [id, thread] : m_threads) report += "  " + thread->describe() + "\n";
    if (m_threads.empty()) report += "  (none left)\n";
    return report;
}

void Scheduler::endRun(RunOutcome outcome) {
    // After an exit or a deadlock nothing of the run goes on: its threads stay
    // parked where they are. A finished test run keeps its sleepers, which a
    // later run may wake.
    if (outcome.reason != RunOutcome::Reason::Finished) {
        abandonThreads();
        m_exitHooksDue = !m_exitHooks.empty();
    }
    m_outcome = std::move(outcome);
    m_runActive = false;
    m_running = nullptr;
    m_hostCondition.notify_all();
}

void Scheduler::abandonThreads() {
    // A dormant record has no host thread waiting on it and can go; every
    // other one is waited on by its parked thread and must stay.
    for (auto& [id, thread] : m_threads)
        if (thread->state != ThreadState::Dormant) m_abandoned.push_back(std::move(thread));
    m_threads.clear();
    m_ready.clear();
    m_timedWaits = {};
    m_running = nullptr;
}

}  // namespace zv
