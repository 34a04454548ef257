#pragma once
// A run of zorvel: the installation root, the back end, the clock, the
// platform's input and output hooked to the back end, and the start-up
// sequence on the first scheduled thread; the main thread serves the back
// end until the run ends.
#include <atomic>
#include <memory>
#include <vector>

#include "kernel/zorvel/Backend.h"
#include "kernel/zorvel/RunControl.h"
#include "kernel/zorvel/RunnerOptions.h"
#include "kernel/zorvel/ScriptPlayer.h"
#include "kernel/zorvel/ScriptRecorder.h"
#include "kernel/zorvel/Startup.h"
#include "platform/ExitStatus.h"
#include "platform/Result.h"
#include "platform/Scheduler.h"

namespace zv {

class Runner final : private RunControl {
public:
    // `hostModules`: libraries the host offers the modules besides Kernel
    // (the module harness of the tests); they must outlive the runner.
    explicit Runner(RunnerOptions options, std::vector<const ZvModuleDescriptor*> hostModules = {})
        : m_options(std::move(options)), m_hostModules(std::move(hostModules)) {}

    // Runs the session on the back end the options ask for and returns the
    // program's exit status: Success for a run that ended normally (script's
    // end, quit, frame limit, the console's exit or standby, the window
    // closed), RunFailed for a failed run, BadInput for a bad script or back
    // end choice, or Deadlock. Messages go to stderr.
    ExitStatus run();
    // The same on a back end the caller made (the options' back end, script,
    // output and frame settings are then not used).
    ExitStatus run(Backend& backend);

private:
    // The script (read and checked) and the outputs, for either back end.
    Result<PlaybackOptions> playbackOptions() const;
    Result<std::unique_ptr<Backend>> makeBackend() const;
    ExitStatus runOn(InstallationRoot root, Backend& backend);
    RtcDateTime clockStart(const Backend& backend) const;
    StartupPlan startupPlan() const;
    Result<RunOutcome> runSession(Backend& backend, ScriptRecorder* recorder);
    ExitStatus finishRun(Backend& backend, ScriptRecorder* recorder, const RunOutcome& outcome);
    static int startupThread(uint32_t argumentLength, void* argument);
    void endRun(ExitStatus status) override;

    RunnerOptions m_options;
    std::vector<const ZvModuleDescriptor*> m_hostModules;
    std::unique_ptr<Startup> m_startup;
    std::atomic<ExitStatus> m_status{ExitStatus::Success};  // the first failure reported during the run
};

}  // namespace zv
