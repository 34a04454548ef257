#pragma once
// The start-up sequence of a session, as the console's start-up module runs
// it: Pixmora first and pxInit, the controller in analog mode, then the
// modules the installation provides (the shell, the start menu, the login
// screen), and the terminal once the shell and the start menu have both
// reported ready. Modules that are not installed are left out; without a
// shell, the showcase module takes its place when it is installed.
//
// It also serves the Kernel library's module requests (KernelHost): reports
// of readiness and launches.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/InstallationRoot.h"
#include "kernel/KernelHost.h"
#include "kernel/KernelLibrary.h"
#include "kernel/zorvel/ModuleLoader.h"
#include "platform/Result.h"

namespace zv {

// Which modules a session starts, as paths of the installation tree.
struct StartupPlan {
    std::string graphics = "usr/lib/zorvel/pixmora.so";  // required
    std::string shell = "usr/lib/zorvel/orvane.so";
    std::string startMenu = "usr/lib/zorvel/strovia.so";
    std::string login = "usr/lib/zorvel/logon.so";
    std::string terminal = "usr/lib/zorvel/tellix.so";
    // Started last when the shell is not installed and no extra module is
    // asked for, so that a tree without a desktop yet still shows something.
    std::string showcase = "usr/lib/zorvel/showcase.so";
    // Modules started after the login screen, in order (tests, demonstrations).
    std::vector<std::string> extra;
    // Log this user in without the login screen (a name already checked).
    std::optional<std::string> user;
    // Libraries the host offers besides Kernel, added before any module
    // loads (the module harness of the tests). They must outlive the run.
    std::vector<const ZvModuleDescriptor*> hostModules;
};

class Startup final : public KernelHost {
public:
    // Makes the module loader and the Kernel library. Fails when the loader's
    // private directory cannot be made.
    static Result<std::unique_ptr<Startup>> create(InstallationRoot root, KernelSettings settings, StartupPlan plan);

    // Checks, before the run, that every module named on the command line
    // (the plan's extra modules) is a file of the tree. Fails with a message
    // that names the module as it was given and why ("the path leaves the
    // installation root", "no such file", "not a file").
    Result<void> checkNamedModules() const;

    // Runs the sequence on the calling (scheduled) thread. Fails, with a
    // message, when Pixmora cannot be loaded or when a module named on the
    // command line cannot start (namedModuleFailed() then says so); another
    // module that is missing is left out, and one that cannot be loaded is
    // reported and left out.
    Result<void> run();
    // Whether run() failed on a module named on the command line: an error
    // of the command line rather than of the installation.
    bool namedModuleFailed() const { return m_namedModuleFailed; }

    void moduleReported() override;
    int launchModule(const std::filesystem::path& file, uint32_t argumentLength, const void* argument) override;

    // Modules started besides Pixmora, so far.
    int modulesStarted() const { return m_modulesStarted; }
    ModuleLoader& loader() { return *m_loader; }

private:
    Startup(std::unique_ptr<ModuleLoader> loader, InstallationRoot root, KernelSettings settings, StartupPlan plan);

    bool isInstalled(const std::string& path) const;
    // Loads and starts the module of the tree at `path`; false after a
    // message when it is not installed or cannot be loaded.
    bool startModule(const std::string& path);
    // Loads and starts a module named on the command line; fails with a
    // message naming it as given.
    Result<void> startNamedModule(const std::string& path);
    // Loads and starts a fresh instance of `file`; fails with the loader's
    // message. `startStatus` receives what its start entry returned.
    Result<const ModuleLoader::Module*> loadAndStart(const std::filesystem::path& file, uint32_t argumentLength,
                                                     const void* argument, int& startStatus);
    // The same, with the failure reported: null after a message that begins
    // with `failure`. A start entry's failure is reported; the module stays.
    const ModuleLoader::Module* loadAndStartOrReport(const std::filesystem::path& file, uint32_t argumentLength,
                                                     const void* argument, const char* failure);
    Result<void> startGraphics();
    void beginSession(const std::string& user);
    void startTerminalOnce();

    std::unique_ptr<ModuleLoader> m_loader;
    KernelLibrary m_kernel;
    StartupPlan m_plan;
    int m_reportsExpected = 0;
    int m_reports = 0;
    bool m_sequenceDone = false;
    int m_modulesStarted = 0;
    bool m_terminalStarted = false;
    bool m_namedModuleFailed = false;
};

}  // namespace zv
