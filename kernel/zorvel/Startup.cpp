/*
 * Runs a session's start-up on the calling thread. It loads the graphics library, sets controller
 * sampling, and starts the shell, the start menu, and either the login screen or a direct session,
 * followed by modules named on the command line and possibly the showcase. Modules report
 * readiness through moduleReported. The terminal starts once the sequence has finished and as many
 * reports have arrived as there are started shell and start-menu modules. Every load passes
 * through loadAndStart, which counts started modules. Installation modules that are missing or
 * fail are reported and left out, while a named module's failure ends the run.
 */
#include "kernel/zorvel/Startup.h"

#include <cstdio>
#include <system_error>

#include <iterator>

#include "kernel/PixmoraImports.h"
#include "orvane/orvane.h"
#include "platform/console/ctrl.h"

namespace zv {

// The start-up program imports the shell like any module, for --user's
// ovBeginSession: one slot per export, in a namespace of its own.
namespace ov {
ORVANE_EXPORTS(ZV_IMPORT_SLOT, kOrvaneLibrary)
const ZvImport kImports[] = {ORVANE_EXPORTS(ZV_IMPORT_ENTRY, kOrvaneLibrary)};
}  // namespace ov

namespace {

constexpr int kSampleEveryVblank = 0;

// This program's own import table, registered as a host module in create so that the loader can
// bind the shell's exports it uses.
const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "zorvel", nullptr, 0, ov::kImports, int(std::size(ov::kImports)), nullptr,
};

}  // namespace

Result<std::unique_ptr<Startup>> Startup::create(InstallationRoot root, KernelSettings settings, StartupPlan plan) {
    Result<std::unique_ptr<ModuleLoader>> loader = ModuleLoader::create();
    if (!loader) return Error{loader.error()};
    // Kernel comes first, then this program's table, then the plan's extra host libraries. Any
    // registration failure aborts creation.
    std::vector<const ZvModuleDescriptor*> hosts = {&KernelLibrary::descriptor(), &kDescriptor};
    hosts.insert(hosts.end(), plan.hostModules.begin(), plan.hostModules.end());
    for (const ZvModuleDescriptor* host : hosts)
        if (auto added = loader.value()->addHostModule(*host); !added) return Error{added.error()};
    return std::unique_ptr<Startup>(
        new Startup(loader.release(), std::move(root), std::move(settings), std::move(plan)));
}

Startup::Startup(std::unique_ptr<ModuleLoader> loader, InstallationRoot root, KernelSettings settings,
                 StartupPlan plan)
    : m_loader(std::move(loader)), m_kernel(std::move(root), std::move(settings), *this), m_plan(std::move(plan)) {}

Result<void> Startup::run() {
    if (Result<void> graphics = startGraphics(); !graphics) return graphics;
    // Controller sampling is set before any module starts, so modules read the stick in analog
    // mode from their first poll.
    sceCtrlSetSamplingCycle(kSampleEveryVblank);
    sceCtrlSetSamplingMode(kCtrlModeAnalog);
    // The shell and the start menu each report once they are ready; the
    // terminal waits for the reports of those that are there.
    bool shellStarted = startModule(m_plan.shell);
    bool startMenuStarted = startModule(m_plan.startMenu);
    // Counts only what actually started. Example: with the start menu missing, one report is
    // expected, from the shell.
    m_reportsExpected = int(shellStarted) + int(startMenuStarted);
    // A direct session needs the shell just started, since beginSession calls into it.
    if (m_plan.user) beginSession(*m_plan.user);
    else startModule(m_plan.login);
    for (const std::string& extra : m_plan.extra)
        if (Result<void> started = startNamedModule(extra); !started) return started;
    // Without a shell the screen would stay black: the showcase stands in for
    // it, unless modules were asked for by name.
    bool showcaseWanted = !isInstalled(m_plan.shell) && m_plan.extra.empty();
    if (showcaseWanted && isInstalled(m_plan.showcase)) startModule(m_plan.showcase);
    // Until this flag is set, reports only add to the count, so the terminal cannot start in the
    // middle of the sequence. Example: both reports arriving during startModule give m_reports 2
    // >= 2, and the terminal starts on the next line. With neither module started, 0 >= 0 starts
    // it here as well.
    m_sequenceDone = true;
    if (m_reports >= m_reportsExpected) startTerminalOnce();
    return {};
}

Result<void> Startup::startGraphics() {
    std::optional<std::filesystem::path> file = m_kernel.root().resolve(m_plan.graphics);
    // resolve gives nothing for a path that leaves the installation root.
    if (!file) return Error{"the graphics library's path " + m_plan.graphics + " leaves the installation root"};
    Result<const ModuleLoader::Module*> pixmora = m_loader->load(*file);
    if (!pixmora) return Error{"cannot load the graphics library: " + pixmora.error()};
    // pxInit is called through an import slot, so the export is checked before the call.
    if (!m_loader->findExport(kPixmoraLibrary, nid::pxInit))
        return Error{file->string() + " does not export pxInit of library " + kPixmoraLibrary};
    m_loader->start(*pixmora.value(), 0, nullptr);
    px::pxInit();
    return {};
}

bool Startup::isInstalled(const std::string& path) const {
    std::optional<std::filesystem::path> file = m_kernel.root().resolve(path);
    std::error_code error;
    // The error_code overload keeps exists from throwing; an error reads as not installed.
    return file && std::filesystem::exists(*file, error);
}

bool Startup::startModule(const std::string& path) {
    if (!isInstalled(path)) {
        std::fprintf(stderr, "zorvel: %s is not installed; going on without it\n", path.c_str());
        return false;
    }
    // isInstalled has already resolved this path, so resolve yields a value here. A start entry
    // that fails still counts as started, since only a failed load returns null.
    return loadAndStartOrReport(*m_kernel.root().resolve(path), 0, nullptr, "cannot start") != nullptr;
}

Result<void> Startup::checkNamedModules() const {
    // Stops at the first module that is not a readable file of the tree.
    for (const std::string& path : m_plan.extra)
        if (Result<void> readable = InstallationRoot::readableFile(m_kernel.root().resolve(path)); !readable)
            return Error{"--module " + path + ": " + readable.error() + " (installation root " +
                         m_kernel.root().text() + ")"};
    return {};
}

Result<void> Startup::startNamedModule(const std::string& path) {
    std::optional<std::filesystem::path> file = m_kernel.root().resolve(path);
    std::string problem;
    if (Result<void> readable = InstallationRoot::readableFile(file); !readable) {
        problem = readable.error();
    } else {
        int startStatus = 0;
        Result<const ModuleLoader::Module*> module = loadAndStart(*file, 0, nullptr, startStatus);
        // Unlike startModule, a negative start status is a failure here. For example, status -2
        // gives "--module x.so: cannot start: its start entry failed with status -2".
        if (module && startStatus >= 0) return {};
        problem = module ? "cannot start: its start entry failed with status " + std::to_string(startStatus)
                         : "cannot start: " + module.error();
    }
    m_namedModuleFailed = true;
    return Error{"--module " + path + ": " + problem};
}

Result<const ModuleLoader::Module*> Startup::loadAndStart(const std::filesystem::path& file, uint32_t argumentLength,
                                                          const void* argument, int& startStatus) {
    Result<const ModuleLoader::Module*> module = m_loader->load(file);
    if (!module) return module;
    // Counted once loading succeeds, before the start entry runs, so modules whose start fails are
    // counted too.
    ++m_modulesStarted;
    // startStatus is written only when the load succeeds, so callers initialise it first.
    startStatus = m_loader->start(*module.value(), argumentLength, argument);
    return module;
}

const ModuleLoader::Module* Startup::loadAndStartOrReport(const std::filesystem::path& file, uint32_t argumentLength,
                                                          const void* argument, const char* failure) {
    int startStatus = 0;
    Result<const ModuleLoader::Module*> module = loadAndStart(file, argumentLength, argument, startStatus);
    if (!module) {
        std::fprintf(stderr, "zorvel: %s: %s\n", failure, module.error().c_str());
        return nullptr;
    }
    if (startStatus < 0)
        std::fprintf(stderr, "zorvel: module %s did not start (status %d)\n", module.value()->name.c_str(),
                     startStatus);
    return module.value();
}

void Startup::beginSession(const std::string& user) {
    // ovBeginSession resolves through the import slot, so the session begins only when some loaded
    // module exports the shell's library.
    if (!m_loader->exporterOf(kOrvaneLibrary)) {
        std::fprintf(stderr, "zorvel: cannot log %s in: the shell (%s) is not running\n", user.c_str(),
                     m_plan.shell.c_str());
        return;
    }
    ov::ovBeginSession(user.c_str());
}

void Startup::moduleReported() {
    ++m_reports;
    // Reports that arrive before the sequence ends are only counted; run() checks them once it
    // finishes.
    if (m_sequenceDone && m_reports >= m_reportsExpected) startTerminalOnce();
}

void Startup::startTerminalOnce() {
    // Guards against a second start, since both run() and moduleReported can reach this.
    if (m_terminalStarted) return;
    m_terminalStarted = true;
    startModule(m_plan.terminal);
}

int Startup::launchModule(const std::filesystem::path& file, uint32_t argumentLength, const void* argument) {
    const ModuleLoader::Module* module = loadAndStartOrReport(file, argumentLength, argument, "cannot launch");
    // A module whose start entry failed still returns its number; -1 only means the load failed.
    return module ? module->number : -1;
}

}  // namespace zv
