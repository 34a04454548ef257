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

const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "zorvel", nullptr, 0, ov::kImports, int(std::size(ov::kImports)), nullptr,
};

}  // namespace

Result<std::unique_ptr<Startup>> Startup::create(InstallationRoot root, KernelSettings settings, StartupPlan plan) {
    Result<std::unique_ptr<ModuleLoader>> loader = ModuleLoader::create();
    if (!loader) return Error{loader.error()};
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
    sceCtrlSetSamplingCycle(kSampleEveryVblank);
    sceCtrlSetSamplingMode(kCtrlModeAnalog);
    // The shell and the start menu each report once they are ready; the
    // terminal waits for the reports of those that are there.
    bool shellStarted = startModule(m_plan.shell);
    bool startMenuStarted = startModule(m_plan.startMenu);
    m_reportsExpected = int(shellStarted) + int(startMenuStarted);
    if (m_plan.user) beginSession(*m_plan.user);
    else startModule(m_plan.login);
    for (const std::string& extra : m_plan.extra) startModule(extra);
    // Without a shell the screen would stay black: the showcase stands in for
    // it, unless modules were asked for by name.
    bool showcaseWanted = !isInstalled(m_plan.shell) && m_plan.extra.empty();
    if (showcaseWanted && isInstalled(m_plan.showcase)) startModule(m_plan.showcase);
    m_sequenceDone = true;
    if (m_reports >= m_reportsExpected) startTerminalOnce();
    return {};
}

Result<void> Startup::startGraphics() {
    std::optional<std::filesystem::path> file = m_kernel.root().resolve(m_plan.graphics);
    if (!file) return Error{"the graphics library's path " + m_plan.graphics + " leaves the installation root"};
    Result<const ModuleLoader::Module*> pixmora = m_loader->load(*file);
    if (!pixmora) return Error{"cannot load the graphics library: " + pixmora.error()};
    if (!m_loader->findExport(kPixmoraLibrary, nid::pxInit))
        return Error{file->string() + " does not export pxInit of library " + kPixmoraLibrary};
    m_loader->start(*pixmora.value(), 0, nullptr);
    px::pxInit();
    return {};
}

bool Startup::isInstalled(const std::string& path) const {
    std::optional<std::filesystem::path> file = m_kernel.root().resolve(path);
    std::error_code error;
    return file && std::filesystem::exists(*file, error);
}

bool Startup::startModule(const std::string& path) {
    if (!isInstalled(path)) {
        std::fprintf(stderr, "zorvel: %s is not installed; going on without it\n", path.c_str());
        return false;
    }
    return loadAndStart(*m_kernel.root().resolve(path), 0, nullptr, "cannot start") != nullptr;
}

const ModuleLoader::Module* Startup::loadAndStart(const std::filesystem::path& file, uint32_t argumentLength,
                                                  const void* argument, const char* failure) {
    Result<const ModuleLoader::Module*> module = m_loader->load(file);
    if (!module) {
        std::fprintf(stderr, "zorvel: %s: %s\n", failure, module.error().c_str());
        return nullptr;
    }
    ++m_modulesStarted;
    if (int status = m_loader->start(*module.value(), argumentLength, argument); status < 0)
        std::fprintf(stderr, "zorvel: module %s did not start (status %d)\n", module.value()->name.c_str(), status);
    return module.value();
}

void Startup::beginSession(const std::string& user) {
    if (!m_loader->exporterOf(kOrvaneLibrary)) {
        std::fprintf(stderr, "zorvel: cannot log %s in: the shell (%s) is not running\n", user.c_str(),
                     m_plan.shell.c_str());
        return;
    }
    ov::ovBeginSession(user.c_str());
}

void Startup::moduleReported() {
    ++m_reports;
    if (m_sequenceDone && m_reports >= m_reportsExpected) startTerminalOnce();
}

void Startup::startTerminalOnce() {
    if (m_terminalStarted) return;
    m_terminalStarted = true;
    startModule(m_plan.terminal);
}

int Startup::launchModule(const std::filesystem::path& file, uint32_t argumentLength, const void* argument) {
    const ModuleLoader::Module* module = loadAndStart(file, argumentLength, argument, "cannot launch");
    return module ? module->number : -1;
}

}  // namespace zv
