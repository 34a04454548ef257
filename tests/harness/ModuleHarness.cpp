#include "harness/ModuleHarness.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "harness/CapturedOutput.h"
#include "kernel/zorvel/HeadlessBackend.h"
#include "kernel/zorvel/Runner.h"
#include "kernel/zorvel/Script.h"
#include "kernel/zorvel/Startup.h"
#include "standins/StandInControls.h"
#include "support/PngPixels.h"
#include "support/ScheduledTest.h"

namespace zv::test {

// The stand-ins' control libraries, imported by the harness like any module
// imports a library: the loader fills these slots when a stand-in loads.
namespace standin {
ORVANE_STAND_IN_EXPORTS(ZV_IMPORT_SLOT, kOrvaneStandInLibrary)
STROVIA_STAND_IN_EXPORTS(ZV_IMPORT_SLOT, kStroviaStandInLibrary)
const ZvImport kImports[] = {ORVANE_STAND_IN_EXPORTS(ZV_IMPORT_ENTRY, kOrvaneStandInLibrary)
                                 STROVIA_STAND_IN_EXPORTS(ZV_IMPORT_ENTRY, kStroviaStandInLibrary)};
}  // namespace standin

namespace {

namespace fs = std::filesystem;

const fs::path kStagedRoot = ZORVEL_STAGED_ROOT;
const fs::path kTestModuleDirectory = ZORVEL_TEST_MODULE_DIR;
const fs::path kStandInDirectory = ZORVEL_STAND_IN_DIR;
const fs::path kModuleDirectory = "usr/lib/zorvel";
constexpr char kScriptName[] = "harness script";

const ZvModuleDescriptor kHarnessModule = {
    kZvModuleDescriptorVersion, "harness", nullptr, 0, standin::kImports, int(std::size(standin::kImports)), nullptr,
};

// The slots as the program began, so that each run binds them afresh and a
// run without a stand-in never reaches the one of an earlier run.
void unbindStandIns() {
    static const std::vector<ZvFunction> unbound = [] {
        std::vector<ZvFunction> slots;
        for (const ZvImport& import : standin::kImports) slots.push_back(*import.slot);
        return slots;
    }();
    // `unbound` was built in kImports order, so index i restores the slot of entry i.
    for (size_t i = 0; i < std::size(standin::kImports); ++i) *standin::kImports[i].slot = unbound[i];
}

bool orvaneStandInRuns() {
    return isBound<kOrvaneStandInLibrary, nid::ovStandInCallCount>(standin::ovStandInCallCount);
}

bool stroviaStandInRuns() {
    return isBound<kStroviaStandInLibrary, nid::svStandInCallCount>(standin::svStandInCallCount);
}

template <typename Count, typename Call>
std::vector<std::string> recordedCalls(Count count, Call call) {
    std::vector<std::string> calls;
    // The count is read once; with a count of 3, call(0), call(1) and call(2) are taken in that
    // order.
    for (int i = 0, n = count(); i < n; ++i) calls.emplace_back(call(i));
    return calls;
}

// The role paths come from a default StartupPlan, so they match where the start-up sequence looks.
fs::path modulePathOf(ModuleRole role) {
    StartupPlan plan;
    switch (role) {
    case ModuleRole::Shell: return plan.shell;
    case ModuleRole::StartMenu: return plan.startMenu;
    case ModuleRole::Login: return plan.login;
    case ModuleRole::Terminal: return plan.terminal;
    }
    // Only reached by a value outside the enum's four roles.
    return {};
}

// The staged tree's files without its modules, and the build's Pixmora.
void copyStagedTree(const fs::path& tree) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kStagedRoot)) {
        fs::path relative = entry.path().lexically_relative(kStagedRoot);
        // Skips non-regular files and files directly in usr/lib/zorvel. For example,
        // usr/lib/zorvel/orvane.so is skipped, while files in its subdirectories are still copied.
        if (!entry.is_regular_file() || relative.parent_path() == kModuleDirectory) continue;
        fs::create_directories((tree / relative).parent_path());
        fs::copy_file(entry.path(), tree / relative, fs::copy_options::overwrite_existing);
    }
    // Pixmora is copied on its own, so it is in the tree even when its path lies in the module
    // directory the loop leaves out.
    fs::path pixmora = StartupPlan().graphics;
    fs::create_directories((tree / pixmora).parent_path());
    fs::copy_file(kStagedRoot / pixmora, tree / pixmora, fs::copy_options::overwrite_existing);
}

// The headless back end with the harness's part: the last frame kept and the
// test's actions run after their frames.
class HarnessBackend final : public Backend, private FrameSink {
public:
    // m_actions is kept by reference, so the harness's multimap must outlive the backend; run()
    // keeps the backend local.
    HarnessBackend(HeadlessOptions options, const std::multimap<uint64_t, std::function<void(HarnessControls&)>>& actions)
        : m_headless(std::move(options)), m_actions(actions) {}

    ControllerSource& controllerSource() override { return m_headless.controllerSource(); }
    KeyboardTextSource& keyboardTextSource() override { return m_headless.keyboardTextSource(); }
    FrameSink& frameSink() override { return *this; }
    Pacing pacing() const override { return m_headless.pacing(); }
    std::optional<RtcDateTime> clockStart() const override { return m_headless.clockStart(); }
    void attach(RunControl& control) override { m_headless.attach(control); }
    void pumpEvents() override { m_headless.pumpEvents(); }
    bool finish() override { return m_headless.finish(); }

    const std::map<std::string, Frame>& screenshots() const { return m_headless.keptScreenshots(); }
    const Frame& lastFrame() const { return m_lastFrame; }

private:
    void presentFrame(const ShownFrame& frame, uint64_t vblank) override {
        // The frame is copied first, so m_lastFrame owns its pixels and the headless sink gets a
        // HeldFrame of that copy.
        m_lastFrame = frame.copy();
        m_headless.frameSink().presentFrame(HeldFrame(m_lastFrame), vblank);
        HarnessControls controls;
        // Every action registered for this vblank runs, in the order atFrame added them. For
        // example, atFrame(120, a) runs a once frame 120 has been passed on.
        auto [first, last] = m_actions.equal_range(vblank);
        for (auto action = first; action != last; ++action) action->second(controls);
    }

    HeadlessBackend m_headless;
    const std::multimap<uint64_t, std::function<void(HarnessControls&)>>& m_actions;
    Frame m_lastFrame;
};

}  // namespace

ModuleFile builtModule(std::string_view fileName) { return {kStagedRoot / kModuleDirectory / fileName}; }
ModuleFile testModule(std::string_view fileName) { return {kTestModuleDirectory / fileName}; }
ModuleFile orvaneStandIn() { return {kStandInDirectory / "orvane.so"}; }
ModuleFile stroviaStandIn() { return {kStandInDirectory / "strovia.so"}; }

// ---- HarnessControls ----

void HarnessControls::requestClose(int index) {
    if (!orvaneStandInRuns()) return ADD_FAILURE() << "requestClose needs the stand-in shell";
    standin::ovStandInRequestClose(index);
}

void HarnessControls::pressMaximize(int index) {
    if (!orvaneStandInRuns()) return ADD_FAILURE() << "pressMaximize needs the stand-in shell";
    standin::ovStandInPressMaximize(index);
}

void HarnessControls::setMenuOpen(bool open) {
    if (!orvaneStandInRuns()) return ADD_FAILURE() << "setMenuOpen needs the stand-in shell";
    standin::ovStandInSetMenuOpen(open);
}

// ---- HarnessRun ----

const Frame& HarnessRun::screenshot(const std::string& name) const {
    // A static frame, so the returned reference stays valid after a miss.
    static const Frame black;
    auto found = screenshots.find(name);
    if (found != screenshots.end()) return found->second;
    ADD_FAILURE() << "the script took no screenshot named " << name;
    return black;
}

bool HarnessRun::orvaneCalled(std::string_view call) const {
    // Matches whole strings only; a call that merely contains `call` does not count.
    return std::find(orvaneCalls.begin(), orvaneCalls.end(), call) != orvaneCalls.end();
}

bool HarnessRun::stroviaCalled(std::string_view call) const {
    return std::find(stroviaCalls.begin(), stroviaCalls.end(), call) != stroviaCalls.end();
}

// ---- ModuleHarness ----

ModuleHarness::ModuleHarness() { copyStagedTree(m_tree.path()); }

void ModuleHarness::writeFile(const fs::path& relative, const std::string& content) { m_tree.write(relative, content); }

void ModuleHarness::removeFile(const fs::path& relative) {
    std::error_code ignored;
    // Errors are ignored, so removing a path that is absent does nothing.
    fs::remove_all(m_tree.path() / relative, ignored);
}

void ModuleHarness::installAt(const fs::path& relative, const ModuleFile& module) {
    // A module that is not built fails the test and installs nothing, so the run goes on without
    // that role.
    if (!fs::is_regular_file(module.path)) {
        ADD_FAILURE() << module.path.string() << " is not built, so it cannot play " << relative.string();
        return;
    }
    m_tree.copy(module.path, relative);
}

void ModuleHarness::install(ModuleRole role, const ModuleFile& module) { installAt(modulePathOf(role), module); }

void ModuleHarness::startAfterLogin(const ModuleFile& module) {
    // Installed under the module directory by file name; the relative path goes to
    // options.extraModules in the order of the calls.
    fs::path relative = kModuleDirectory / module.path.filename();
    installAt(relative, module);
    m_extraModules.push_back(relative.string());
}

void ModuleHarness::logIn(const std::string& user) { m_user = user; }

void ModuleHarness::atFrame(uint64_t frame, std::function<void(HarnessControls&)> action) {
    // Several actions may share a frame; all of them run.
    m_actions.emplace(frame, std::move(action));
}

HarnessRun ModuleHarness::run(std::string_view scriptText) {
    HarnessRun run;
    Result<Script> script = Script::parse(scriptText, kScriptName);
    // A script that does not parse never reaches the Runner.
    if (!script) {
        ADD_FAILURE() << script.error();
        run.status = ExitStatus::BadInput;
        return run;
    }
    RunnerOptions options;
    options.root = m_tree.path();
    options.settings = m_settings;
    options.user = m_user;
    options.extraModules = m_extraModules;
    // The fixed clock applies only when the script has no `clock` line of its own.
    if (!script.value().clockStart()) options.clockStart = kHarnessClockStart;
    fs::path recording = m_scratch.path() / "recording.script";
    // The recording goes to the scratch directory so it never becomes part of the tree the run
    // reads.
    if (m_recordInput) options.record = recording;
    HeadlessOptions headless;
    headless.script = script.release();
    headless.screenshots = ScreenshotTarget::Memory;

    resetPlatform();
    unbindStandIns();
    HarnessBackend backend(std::move(headless), m_actions);
    {
        CapturedOutput output;
        run.status = Runner(std::move(options), {&kHarnessModule}).run(backend);
        CapturedOutput::Text text = output.finish();
        run.out = std::move(text.out);
        run.err = std::move(text.err);
    }
    // The recording is read only once the run has ended and its file is complete.
    if (m_recordInput) run.recording = fileBytes(recording);
    run.screenshots = backend.screenshots();
    run.lastFrame = backend.lastFrame();
    if (orvaneStandInRuns()) run.orvaneCalls = recordedCalls(standin::ovStandInCallCount, standin::ovStandInCall);
    if (stroviaStandInRuns()) run.stroviaCalls = recordedCalls(standin::svStandInCallCount, standin::svStandInCall);
    return run;
}

}  // namespace zv::test
