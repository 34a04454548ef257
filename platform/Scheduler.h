#pragma once
// The one-CPU priority scheduler and the virtual clock.
//
// Every thread made with sceKernelCreateThread is a host thread, but exactly
// one of them holds the CPU at any moment: the ready thread with the smallest
// priority number, until it blocks or until, at one of its platform calls, a
// thread of higher priority has become ready. Nothing else switches threads,
// so the plain loads and stores a thread makes between two platform calls are
// never interleaved with another thread's. Hand-offs go through one mutex and
// a condition variable per thread, which gives the C++ memory model its
// happens-before from one holder of the CPU to the next.
//
// Time is virtual: one clock in microseconds from 0 that moves only when no
// thread is ready; it then jumps to the next event (a wake-up or a vblank).
// Work between platform calls takes no virtual time, so a run with the same
// input and the same clock start gives the same frames every time. The rules:
//   - vblank at every multiple of kVblankPeriodMicroseconds (the first at
//     16,683 us): the display's pending buffer is switched, the controller is
//     sampled from the ControllerSource and a copy of the shown frame goes to
//     the FrameSink, all while no scheduled thread runs;
//   - a vblank wait or controller read at t returns at the first vblank
//     strictly after t; a delay d at t wakes at t + max(d, 1); a GE sync waits
//     until the modelled end of the GE's work;
//   - ready queue: by priority number, first come first served within one; a
//     preempted thread goes back to the head of its queue, a woken one to the
//     tail; wake-ups due at the same time are queued in the order they blocked;
//   - with Pacing::WallClock the scheduler sleeps before each jump until the
//     wall clock has reached the new time (the clock never runs ahead of it);
//   - nothing ready and nobody waiting on a time: deadlock (see WhenIdle).
//
// Since work takes no virtual time, a delay expires only while every thread is
// blocked: a thread that only draws still lets time pass through its GE syncs.
// Asynchronous readiness comes only from the host (sceKernelWakeupThread from
// the main thread); the running thread then yields at its next platform call.
//
// How a host program runs the system (its main thread stays outside the
// scheduler and runs the back end):
//
//     zv::setRtcStart(start);                    // optional, before the run
//     zv::Scheduler& scheduler = zv::Scheduler::instance();
//     scheduler.configure({.controller = &input, .frames = &window,
//                          .pacing = zv::Pacing::WallClock});
//     scheduler.addExitHook([&] { writeScreenshot(); });
//     if (scheduler.start("zorvel_start", startUp, 32, 0, nullptr) < 0) ...;
//     zv::RunOutcome outcome = scheduler.waitForEnd([&] {
//         if (!window.pumpEvents()) scheduler.requestExit();  // window closed
//         window.present();
//     });
//     return outcome.status;   // ExitStatus::Success after an exit
//
// Instead of waitForEnd a host with its own event loop calls pollEnd() in it.
// Returning from main after the run has ended is safe: the threads parked in
// platform calls never wake again, and the scheduler is never destroyed.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ExitStatus.h"
#include "platform/ReadyQueue.h"
#include "platform/ScheduledThread.h"
#include "platform/console/threads.h"

namespace zv {

class ControllerSource;
class FrameSink;

// Microseconds between two vertical blanks (about 59.94 Hz).
constexpr uint64_t kVblankPeriodMicroseconds = 16683;

enum class Pacing {
    Virtual,    // the clock jumps at once: headless runs go as fast as they can
    WallClock,  // the clock never runs ahead of the wall clock (a window)
};

// What ends a run when no thread is ready and none waits on a time.
enum class WhenIdle {
    // The run stops with a report of every thread on stderr and
    // ExitStatus::Deadlock: nothing can ever happen again.
    ReportDeadlock,
    // For tests: once the run's first thread has ended, the threads left are
    // blocked for good and the run simply finishes (status 0, threads kept).
    // Before that it is a deadlock as above.
    FinishOnceFirstThreadEnded,
};

// The back end's part of a run. The source and the sink are owned by the host
// and must outlive the run; they are called while the scheduler holds its
// lock, on whichever thread advances the clock, in vblank order. They must not
// call into the scheduler, except requestExit().
struct SchedulerConfig {
    ControllerSource* controller = nullptr;  // null: no button held, stick at rest
    FrameSink* frames = nullptr;             // null: frames are not copied
    Pacing pacing = Pacing::Virtual;
    WhenIdle whenIdle = WhenIdle::ReportDeadlock;
};

struct RunOutcome {
    enum class Reason {
        Exit,      // sceKernelExitGame, scePowerRequestStandby or requestExit()
        Deadlock,  // nothing could ever run again; `report` names every thread
        Finished,  // WhenIdle::FinishOnceFirstThreadEnded: the first thread ended
    };
    Reason reason = Reason::Finished;
    ExitStatus status = ExitStatus::Success;  // or the status given to exitRun(), or ExitStatus::Deadlock
    std::string report;  // the deadlock report (also printed on stderr)
};

class Scheduler {
public:
    // The one scheduler of the process. It is never destroyed.
    static Scheduler& instance();

    // ---- Host side (the main thread, outside the scheduler) ----

    // Sets the back end for the next run. Only between runs.
    void configure(const SchedulerConfig& config);
    const SchedulerConfig& config() const { return m_config; }

    // Runs `hook` on the host thread when a run ends by an exit or a deadlock,
    // after every scheduled thread has stopped (it may read the display and
    // video memory): screenshots, recordings. Hooks run in the order added.
    void addExitHook(std::function<void()> hook);

    // Starts a run with a first thread, created and started as with
    // sceKernelCreateThread and sceKernelStartThread (the argument block is
    // copied). Threads left sleeping by an earlier run that finished stay
    // known. Returns the thread id or a ThreadError. Only between runs.
    int start(const char* name, ThreadEntry entry, int priority, uint32_t argumentLength, const void* argument);

    // Blocks the host thread until the run ends, calling `pump` on it every
    // `pumpInterval` of wall time meanwhile (for window events and
    // presentation). Runs the exit hooks, then returns the outcome.
    RunOutcome waitForEnd(const std::function<void()>& pump = {},
                          std::chrono::milliseconds pumpInterval = std::chrono::milliseconds(10));
    // The outcome once the run has ended (the exit hooks have then run on the
    // calling thread), or nothing while it goes on. Never blocks for long.
    std::optional<RunOutcome> pollEnd();

    // Ends the run as sceKernelExitGame does (end of script, window closed):
    // the running thread stops at its next platform call. From any thread,
    // also from the ControllerSource and FrameSink callbacks.
    void requestExit();

    // Forgets every thread (those still parked stay parked for good), puts the
    // clock at 0 and the configuration and hooks back to their defaults.
    // Only between runs. Tests.
    void reset();

    // ---- Scheduled threads (platform calls) ----

    // The virtual clock in microseconds. Any thread.
    uint64_t now() const { return m_now.load(std::memory_order_acquire); }
    // Number of the first vblank strictly after `time`, and its time.
    static uint64_t vblankAfter(uint64_t time) { return time / kVblankPeriodMicroseconds + 1; }
    static uint64_t vblankTime(uint64_t vblank) { return vblank * kVblankPeriodMicroseconds; }

    // Every platform call enters here first: a thread of higher priority that
    // has become ready takes the CPU, and after an exit request the caller
    // stops here for good. A no-op on threads the scheduler does not know.
    void platformCall();

    // Stops the process with a clear message when the calling thread is not a
    // scheduled one: `call` (a platform call's name) would block it, and only
    // scheduled threads can block.
    void requireScheduledThread(std::string_view call) const;

    // Blocks the calling thread until the clock reaches `time` (no wait when
    // it already has, but still a platform call).
    void blockUntil(uint64_t time, WaitReason reason);
    // Blocks until the first vblank strictly after now; returns its number.
    uint64_t waitForVblank(WaitReason reason);

    // Thread services behind threads.h; see there for the results.
    int createThread(const char* name, ThreadEntry entry, int priority, int stackSize);
    int startThread(int threadId, uint32_t argumentLength, const void* argument);
    void sleep();
    int wakeup(int threadId);
    int currentThreadId() const;
    [[noreturn]] void exitCurrentThread(int status);
    // Ends the run with `status` (Success for the console's exit and standby; a
    // failure, such as a call through an unresolved import, gives its own).
    // The run ends as after an exit request: the back end's outputs are
    // still written. The caller stops here for good.
    [[noreturn]] void exitRun(ExitStatus status = ExitStatus::Success);
    // Whether the calling thread is a scheduled one.
    static bool onScheduledThread();
    // Threads of the run that have started and not ended, the caller
    // included. From a scheduled thread.
    int liveThreadCount() const;

private:
    using Lock = std::unique_lock<std::mutex>;

    struct TimedWait {
        uint64_t time;
        uint64_t sequence;  // order of blocking, for equal times
        ScheduledThread* thread;
        bool operator>(const TimedWait& other) const {
            return time != other.time ? time > other.time : sequence > other.sequence;
        }
    };

    Scheduler() = default;

    ScheduledThread& callingThread(std::string_view call) const;
    ScheduledThread* findThread(int threadId) const;
    int createThreadLocked(const char* name, ThreadEntry entry, int priority, int stackSize);
    int startThreadLocked(int threadId, uint32_t argumentLength, const void* argument);
    static void* threadMain(void* record);
    void finishThread(ScheduledThread& self, bool deleted);

    // Puts `self` back at the head of its queue if a better thread is ready.
    void yieldIfOutranked(Lock& lock, ScheduledThread& self);
    // `self` has left the Running state: gives the CPU away and returns when
    // `self` holds it again (never, if the run ends meanwhile).
    void switchAway(Lock& lock, ScheduledThread& self);
    void waitForCpu(Lock& lock, ScheduledThread& self);
    // After an exit request: ends the run and parks the caller for good.
    [[noreturn]] void stopForExit(Lock& lock, ScheduledThread& self);
    // Gives the CPU to the next ready thread, moving the clock while nothing
    // is ready; ends the run on an exit request or when idle for good.
    void dispatch(Lock& lock);
    // One step of the clock: sleeps for the wall clock if paced (returning
    // early when the host makes a thread ready or asks to exit), then jumps to
    // the next event and handles it.
    void advanceClock(Lock& lock);
    // False when the sleep was cut short by the host.
    bool sleepUntilWallClock(Lock& lock, uint64_t time);
    void handleVblank(uint64_t vblank);
    void wakeThreadsDueBy(uint64_t time);
    void makeReady(ScheduledThread& thread);

    void endIdleRun();
    void endRun(RunOutcome outcome);
    bool firstThreadEnded() const;
    std::string deadlockReport() const;
    void abandonThreads();
    RunOutcome takeOutcome(Lock& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_idleCondition;  // the clock's wall-clock sleep
    std::condition_variable m_hostCondition;  // the host waiting for the end

    SchedulerConfig m_config;
    std::vector<std::function<void()>> m_exitHooks;

    std::atomic<uint64_t> m_now{0};
    std::chrono::steady_clock::time_point m_wallOrigin;  // wall time of virtual 0

    std::map<int, std::unique_ptr<ScheduledThread>> m_threads;  // by id
    // Host threads whose scheduled thread has ended, to be joined by the host.
    std::mutex m_finishedMutex;
    std::vector<pthread_t> m_finishedHostThreads;
    void joinFinishedHostThreads();
    // Threads of ended runs, parked in platform calls for good. Kept for the
    // life of the process: they still wait on their condition variables.
    std::vector<std::unique_ptr<ScheduledThread>> m_abandoned;
    int m_nextThreadId = 1;
    ScheduledThread* m_running = nullptr;
    ReadyQueue m_ready;
    std::priority_queue<TimedWait, std::vector<TimedWait>, std::greater<>> m_timedWaits;
    uint64_t m_nextWaitSequence = 0;

    bool m_runActive = false;
    bool m_exitRequested = false;
    ExitStatus m_exitStatus = ExitStatus::Success;  // of the exit requested, from exitRun()
    int m_firstThreadId = 0;
    std::optional<RunOutcome> m_outcome;
    bool m_exitHooksDue = false;
};

}  // namespace zv
