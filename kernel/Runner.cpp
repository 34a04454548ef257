#include "kernel/Runner.h"

#include <cstdio>

#include "kernel/HeadlessBackend.h"
#include "kernel/ScriptRecorder.h"
#include "platform/Rtc.h"
#include "platform/Scheduler.h"
#include "platform/threads.h"

namespace zv {

namespace {

// Above every module's threads (the shell's is 15), so the whole start-up
// sequence runs before any module's thread does.
constexpr int kStartupThreadPriority = 10;
// How long the start-up thread sleeps at a time when it stays to keep a run
// without module threads going.
constexpr uint32_t kKeeperDelayMicroseconds = 3600u * 1000 * 1000;

}  // namespace

int Runner::run() {
    Result<InstallationRoot> root = InstallationRoot::create(m_options.root);
    if (!root) {
        std::fprintf(stderr, "zorvel: %s\n", root.error().c_str());
        return kRunFailedStatus;
    }
    std::optional<Script> script;
    if (m_options.script) {
        Result<Script> loaded = Script::load(*m_options.script);
        if (!loaded) {
            std::fprintf(stderr, "zorvel: %s\n", loaded.error().c_str());
            return kBadInputStatus;
        }
        script = loaded.release();
    }
    Result<std::unique_ptr<Backend>> made = makeBackend(std::move(script));
    if (!made) {
        std::fprintf(stderr, "zorvel: %s\n", made.error().c_str());
        return kBadInputStatus;
    }
    std::unique_ptr<Backend> backend = made.release();
    RtcDateTime start = clockStart(*backend);
    setRtcStart(start);

    // With --record the platform reads the back end's input through the
    // recorder, which writes down what it passes on.
    std::optional<ScriptRecorder> recorder;
    if (m_options.record) recorder.emplace(backend->controllerSource(), backend->keyboardTextSource(), start);
    ControllerSource& controller = recorder ? *recorder : backend->controllerSource();
    KeyboardTextSource& keyboard = recorder ? *recorder : backend->keyboardTextSource();

    Result<std::unique_ptr<Startup>> startup = Startup::create(root.release(), m_options.settings, startupPlan());
    if (!startup) {
        std::fprintf(stderr, "zorvel: %s\n", startup.error().c_str());
        return kRunFailedStatus;
    }
    m_startup = startup.release();

    Scheduler& scheduler = Scheduler::instance();
    bool paced = backend->pacing() == ClockPacing::WallClock;
    scheduler.configure({&controller, &backend->frameSink(), paced ? Pacing::WallClock : Pacing::Virtual});
    // FIXME: hand `keyboard` to the on-screen keyboard (setKeyboardTextSource)
    // once the keyboard stand-in is built; until then script texts go nowhere.
    (void)keyboard;
    backend->attach(*this);
    Runner* self = this;
    if (int id = scheduler.start("zorvel_start", startupThread, kStartupThreadPriority, sizeof self, &self); id < 0) {
        std::fprintf(stderr, "zorvel: cannot start the start-up thread (error 0x%X)\n", unsigned(id));
        return kRunFailedStatus;
    }
    RunOutcome outcome = scheduler.waitForEnd([&] { backend->pumpEvents(); });

    // The threads are parked for good; what the back end holds is written out.
    bool finished = backend->finish();
    if (recorder) {
        if (Result<bool> saved = recorder->save(*m_options.record); !saved) {
            std::fprintf(stderr, "zorvel: %s\n", saved.error().c_str());
            finished = false;
        } else {
            std::printf("zorvel: recording %s\n", m_options.record->c_str());
        }
    }
    if (outcome.status != 0) return outcome.status;
    if (int status = m_status.load(); status != 0) return status;
    return finished ? 0 : kRunFailedStatus;
}

Result<std::unique_ptr<Backend>> Runner::makeBackend(std::optional<Script> script) const {
    if (m_options.backend == BackendKind::Window)
        return Error{"the window back end is not part of this build yet; run with --headless"};
    HeadlessOptions headless;
    headless.script = std::move(script);
    headless.frameLimit = m_options.frames;
    headless.outputDirectory = m_options.outputDirectory;
    headless.finalScreenshot = m_options.screenshot;
    headless.pacing = m_options.paced.value_or(false) ? ClockPacing::WallClock : ClockPacing::AsFastAsPossible;
    return std::unique_ptr<Backend>(std::make_unique<HeadlessBackend>(std::move(headless)));
}

// The command line wins over the script's clock line; without either, the
// run starts at the PC's local time.
RtcDateTime Runner::clockStart(const Backend& backend) const {
    if (m_options.clockStart) return *m_options.clockStart;
    if (std::optional<RtcDateTime> fromBackend = backend.clockStart()) return *fromBackend;
    return hostLocalTime();
}

StartupPlan Runner::startupPlan() const {
    StartupPlan plan;
    plan.user = m_options.user;
    plan.extra = m_options.extraModules;
    return plan;
}

// The start-up program's own thread. When the sequence started no module, it
// stays (in long delays) so that the run still goes to the script's end;
// otherwise it ends, and a session whose threads all block for good is
// reported as a deadlock.
int Runner::startupThread(uint32_t, void* argument) {
    Runner& runner = **static_cast<Runner**>(argument);
    Result<bool> started = runner.m_startup->run();
    if (!started) {
        std::fprintf(stderr, "zorvel: %s\n", started.error().c_str());
        runner.endRun(kRunFailedStatus);
        sceKernelExitGame();
    }
    if (runner.m_startup->modulesStarted() == 0)
        for (;;) sceKernelDelayThread(kKeeperDelayMicroseconds);
    return 0;
}

void Runner::endRun(int exitStatus) {
    int none = 0;
    if (exitStatus != 0) m_status.compare_exchange_strong(none, exitStatus);
    Scheduler::instance().requestExit();
}

}  // namespace zv
