#include "kernel/zorvel/Runner.h"

#include <cstdio>

#include "kernel/zorvel/HeadlessBackend.h"
#include "kernel/zorvel/WindowBackend.h"
#include "platform/DebugScreen.h"
#include "platform/OnScreenKeyboard.h"
#include "platform/Rtc.h"
#include "platform/Scheduler.h"
#include "platform/console/threads.h"

namespace zv {

namespace {

// Above every module's threads (the shell's is 15), so the whole start-up
// sequence runs before any module's thread does.
constexpr int kStartupThreadPriority = 10;
// How long the start-up thread sleeps at a time when it stays to keep a run
// without module threads going.
constexpr uint32_t kKeeperDelayMicroseconds = 3600u * 1000 * 1000;

ExitStatus failWith(ExitStatus status, const std::string& message) {
    std::fprintf(stderr, "zorvel: %s\n", message.c_str());
    return status;
}

}  // namespace

ExitStatus Runner::run() {
    Result<InstallationRoot> root = InstallationRoot::create(m_options.root);
    if (!root) return failWith(ExitStatus::RunFailed, root.error());
    Result<std::unique_ptr<Backend>> backend = makeBackend();
    if (!backend) return failWith(ExitStatus::BadInput, backend.error());
    return runOn(root.release(), *backend.value());
}

ExitStatus Runner::run(Backend& backend) {
    Result<InstallationRoot> root = InstallationRoot::create(m_options.root);
    if (!root) return failWith(ExitStatus::RunFailed, root.error());
    return runOn(root.release(), backend);
}

ExitStatus Runner::runOn(InstallationRoot root, Backend& backend) {
    RtcDateTime start = clockStart(backend);
    setRtcStart(start);
    setTextBeforeDebugScreen(m_options.traceMenu ? TextBeforeDebugScreen::ToStderr : TextBeforeDebugScreen::Drop);
    // With --record the platform reads the back end's input through the
    // recorder, which writes down what it passes on.
    std::optional<ScriptRecorder> recorder;
    if (m_options.record) recorder.emplace(backend.controllerSource(), backend.keyboardTextSource(), start);
    Result<std::unique_ptr<Startup>> startup = Startup::create(std::move(root), m_options.settings, startupPlan());
    if (!startup) return failWith(ExitStatus::RunFailed, startup.error());
    m_startup = startup.release();
    if (Result<void> named = m_startup->checkNamedModules(); !named)
        return failWith(ExitStatus::BadInput, named.error());
    Result<RunOutcome> outcome = runSession(backend, recorder ? &*recorder : nullptr);
    if (!outcome) return failWith(ExitStatus::RunFailed, outcome.error());
    return finishRun(backend, recorder ? &*recorder : nullptr, outcome.value());
}

Result<PlaybackOptions> Runner::playbackOptions() const {
    PlaybackOptions playback;
    if (m_options.script) {
        Result<Script> script = Script::load(*m_options.script);
        if (!script) return Error{script.error()};
        playback.script = script.release();
    }
    playback.frameLimit = m_options.frames;
    playback.outputDirectory = m_options.outputDirectory;
    playback.finalScreenshot = m_options.screenshot;
    return playback;
}

Result<std::unique_ptr<Backend>> Runner::makeBackend() const {
    Result<PlaybackOptions> playback = playbackOptions();
    if (!playback) return Error{playback.error()};
    if (m_options.backend == BackendKind::Window) {
        Result<std::unique_ptr<WindowBackend>> window =
            WindowBackend::create({m_options.windowScale, playback.release()});
        if (!window) return Error{window.error()};
        return std::unique_ptr<Backend>(window.release());
    }
    HeadlessOptions headless;
    static_cast<PlaybackOptions&>(headless) = playback.release();
    headless.pacing = m_options.paced.value_or(false) ? Pacing::WallClock : Pacing::Virtual;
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
    plan.hostModules = m_hostModules;
    return plan;
}

// Hooks the back end (or the recorder in front of it) to the platform, runs
// the start-up thread and serves the back end on this thread until the end.
Result<RunOutcome> Runner::runSession(Backend& backend, ScriptRecorder* recorder) {
    ControllerSource& controller = recorder ? *recorder : backend.controllerSource();
    KeyboardTextSource& keyboard = recorder ? *recorder : backend.keyboardTextSource();
    setKeyboardTextSource(&keyboard);
    Scheduler& scheduler = Scheduler::instance();
    scheduler.configure({&controller, &backend.frameSink(), backend.pacing()});
    backend.attach(*this);
    Runner* self = this;
    if (int id = scheduler.start("zorvel_start", startupThread, kStartupThreadPriority, sizeof self, &self); id < 0)
        return Error{"cannot start the start-up thread (error " + std::to_string(id) + ")"};
    return scheduler.waitForEnd([&] { backend.pumpEvents(); });
}

// The threads are parked for good: what the back end and the recorder hold is
// written out, and the run's status decided.
ExitStatus Runner::finishRun(Backend& backend, ScriptRecorder* recorder, const RunOutcome& outcome) {
    bool written = backend.finish();
    if (recorder) {
        if (Result<void> saved = recorder->save(*m_options.record); !saved) {
            failWith(ExitStatus::RunFailed, saved.error());
            written = false;
        } else {
            std::printf("zorvel: recording %s\n", m_options.record->c_str());
            if (recorder->holdsMaskedText())
                std::fprintf(stderr,
                             "zorvel: note: the recording %s holds text typed into a masked field (a password) as "
                             "it was typed, so that it replays; only you can read it: keep it so, or delete it\n",
                             m_options.record->c_str());
        }
    }
    if (outcome.status != ExitStatus::Success) return outcome.status;
    if (ExitStatus status = m_status.load(); status != ExitStatus::Success) return status;
    return written ? ExitStatus::Success : ExitStatus::RunFailed;
}

// The start-up program's own thread. When the sequence leaves no module
// thread running, it says so and stays (in long delays), so that the run
// still goes to its end (the script's, the frame limit, the window closing);
// otherwise it ends, and a session whose threads all block for good is
// reported as a deadlock.
int Runner::startupThread(uint32_t, void* argument) {
    Runner& runner = **static_cast<Runner**>(argument);
    Result<void> started = runner.m_startup->run();
    if (!started) {
        std::fprintf(stderr, "zorvel: %s\n", started.error().c_str());
        runner.endRun(runner.m_startup->namedModuleFailed() ? ExitStatus::BadInput : ExitStatus::RunFailed);
        sceKernelExitGame();
    }
    if (Scheduler::instance().liveThreadCount() > 1) return 0;
    std::fprintf(stderr, "zorvel: no module is running (%s); the run goes on to its end with nothing to do\n",
                 runner.m_startup->modulesStarted() == 0 ? "no module was started"
                                                         : "the modules started made no thread");
    for (;;) sceKernelDelayThread(kKeeperDelayMicroseconds);
}

void Runner::endRun(ExitStatus status) {
    ExitStatus none = ExitStatus::Success;
    if (status != ExitStatus::Success) m_status.compare_exchange_strong(none, status);
    Scheduler::instance().requestExit();
}

}  // namespace zv
