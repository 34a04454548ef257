#pragma once
// A run of zorvel: the installation root, the back end, the clock, the
// platform's input and output hooked to the back end, and the start-up
// sequence on the first scheduled thread; the main thread serves the back
// end until the run ends.
#include <atomic>
#include <memory>
#include <optional>

#include "kernel/zorvel/Backend.h"
#include "kernel/Result.h"
#include "kernel/zorvel/RunControl.h"
#include "kernel/zorvel/RunnerOptions.h"
#include "kernel/zorvel/ScriptRecorder.h"
#include "kernel/zorvel/Startup.h"
#include "platform/Scheduler.h"

namespace zv {

// Exit statuses of the program.
constexpr int kRunFailedStatus = 1;
constexpr int kBadInputStatus = 2;

class Runner final : private RunControl {
public:
    explicit Runner(RunnerOptions options) : m_options(std::move(options)) {}

    // Runs the session and returns the program's exit status: 0 for a run
    // that ended normally (script's end, quit, frame limit, the console's exit
    // or standby), kRunFailedStatus for a failed run, kBadInputStatus for a
    // bad script or back end choice, or the scheduler's deadlock status.
    // Messages go to stderr.
    int run();

private:
    Result<std::unique_ptr<Backend>> makeBackend() const;
    RtcDateTime clockStart(const Backend& backend) const;
    StartupPlan startupPlan() const;
    Result<RunOutcome> runSession(Backend& backend, ScriptRecorder* recorder);
    int finishRun(Backend& backend, ScriptRecorder* recorder, const RunOutcome& outcome);
    static int startupThread(uint32_t argumentLength, void* argument);
    void endRun(int exitStatus) override;

    RunnerOptions m_options;
    std::unique_ptr<Startup> m_startup;
    std::atomic<int> m_status{0};  // the first failure reported during the run
};

}  // namespace zv
