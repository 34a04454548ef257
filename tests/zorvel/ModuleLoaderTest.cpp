// The module loader: binding by library name and NID in either order, refusals,
// the stop on an unresolved call, and fresh instances per load, also through
// kernelLaunch.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#define PROBE_IMPLEMENTATION  // the test program exports the Probe library
#include "kernel/InstallationRoot.h"
#include "kernel/zorvel/ModuleLoader.h"
#include "kernel/zorvel/Startup.h"
#include "kernel/kernel.h"
#include "modules/TestLibraries.h"
#include "platform/ExitStatus.h"
#include "support/TemporaryDirectory.h"

namespace {

using zv::ModuleLoader;
using zv::test::TemporaryDirectory;

// Every test resolves its module file names against this directory, which the
// ZORVEL_TEST_MODULE_DIR macro supplies.
const std::filesystem::path kModules = ZORVEL_TEST_MODULE_DIR;

// The Probe library the test program offers its modules.
struct ProbeReport {
    // The count the module reports from its start entry. A module that gets a state of its own
    // reports 1 on its first start.
    int startCount;
    // The address of the module's state. Two loads that report the same address would be sharing
    // one instance.
    const void* stateAddress;
    std::string rootDir;
};
// probeStarted fills this in call order. Tests clear it just before loading, so index 0 is the
// first start and index 1 the second.
std::vector<ProbeReport> g_reports;
// One entry per probeArgument call. It holds the argument bytes a launch handed to the module's
// start entry.
std::vector<std::string> g_arguments;

}  // namespace

// Modules reach this through the Probe library in kProbeExports. Each call appends one report, and
// rootDir is copied into a std::string so it outlives the caller's buffer.
void probeStarted(int startCount, const void* stateAddress, const char* rootDir) {
    g_reports.push_back({startCount, stateAddress, rootDir});
}
void probeArgument(uint32_t argumentLength, const void* argument) {
    // A null argument records an empty string whatever the length says. A launch with no argument
    // therefore shows up as "", which LaunchingTwiceGivesTwoInstances relies on.
    g_arguments.emplace_back(static_cast<const char*>(argument), argument ? argumentLength : 0);
}

namespace {

// The export table comes from the PROBE_EXPORTS list. kProbe wraps it as a host module with one
// library, no imports and a null last field; tests register it through addHostModule.
const ZvExport kProbeExports[] = {PROBE_EXPORTS(ZV_EXPORT_ENTRY, kProbeLibrary)};
const ZvLibrary kProbeLibraries[] = {{kProbeLibrary, kProbeExports, int(std::size(kProbeExports))}};
const ZvModuleDescriptor kProbe = {kZvModuleDescriptorVersion, "probe", kProbeLibraries, 1, nullptr, 0, nullptr};

// Casts the raw export to a callable type. Callers invoke the result directly, so the export must
// be present for the call to be valid.
template <typename Signature>
Signature* bound(const ModuleLoader& loader, const char* library, uint32_t nid) {
    return reinterpret_cast<Signature*>(loader.findExport(library, nid));
}

// EXPECT_TRUE is used instead of ASSERT_TRUE because gtest's ASSERT macros only work in functions
// returning void. A failed creation is recorded and the test goes on with whatever release()
// yields.
std::unique_ptr<ModuleLoader> makeLoader() {
    zv::Result<std::unique_ptr<ModuleLoader>> loader = ModuleLoader::create();
    EXPECT_TRUE(loader.ok());
    return loader.release();
}

TEST(ModuleLoaderTest, ModulesImportEachOtherInEitherLoadOrder) {
    // Both load orders are tried, so an import must bind whether its exporting module is loaded
    // before or after the importer.
    const std::vector<std::vector<const char*>> orders = {{"alpha.so", "beta.so"}, {"beta.so", "alpha.so"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        std::unique_ptr<ModuleLoader> loader = makeLoader();
        for (const char* file : order) ASSERT_TRUE(loader->load(kModules / file).ok()) << file;
        EXPECT_EQ(bound<int(int)>(*loader, kAlphaLibrary, nid::alphaTwice)(21), 42);
        // Values 6 and 10 are checked in place of plain doubling or adding one. They only come out
        // if each call really crosses into the other module.
        EXPECT_EQ(bound<int(int)>(*loader, kAlphaLibrary, nid::alphaAskBeta)(5), 6) << "Alpha calls Beta";
        EXPECT_EQ(bound<int(int)>(*loader, kBetaLibrary, nid::betaAskAlpha)(5), 10) << "Beta calls Alpha";
        EXPECT_EQ(loader->exporterOf(kAlphaLibrary)->name, "alpha");
        // Lookup is keyed by the library and NID pair: a NID that Beta exports is not found when
        // asked for under Alpha.
        EXPECT_EQ(loader->findExport(kAlphaLibrary, nid::betaPlusOne), nullptr) << "NIDs belong to their library";
    }
}

// The refusal must leave no partial registration. Neither another NID of the same library nor a
// module entry may remain after twice.so is rejected.
TEST(ModuleLoaderTest, DuplicateNidIsRefusedAndNothingIsKept) {
    std::unique_ptr<ModuleLoader> loader = makeLoader();
    zv::Result<const ModuleLoader::Module*> twice = loader->load(kModules / "twice.so");
    ASSERT_FALSE(twice.ok());
    EXPECT_NE(twice.error().find("library Twice exports NID 0xD4000001 twice"), std::string::npos) << twice.error();
    EXPECT_EQ(loader->findExport(kDuplicateLibrary, 0xD4000002), nullptr);
    EXPECT_TRUE(loader->modules().empty());
}

// Each library may have only one exporter. Loading the same file again is refused, and the first
// load stays registered on its own.
TEST(ModuleLoaderTest, SecondExporterOfALibraryIsRefused) {
    std::unique_ptr<ModuleLoader> loader = makeLoader();
    ASSERT_TRUE(loader->load(kModules / "alpha.so").ok());
    zv::Result<const ModuleLoader::Module*> again = loader->load(kModules / "alpha.so");
    ASSERT_FALSE(again.ok());
    EXPECT_NE(again.error().find("library Alpha is already exported by module alpha"), std::string::npos)
        << again.error();
    EXPECT_EQ(loader->modules().size(), 1u);
}

// Four separate refusal paths are covered: a text file named .so, a shared object without a
// descriptor, a path that does not exist, and a directory. Each message starts with the path
// itself.
TEST(ModuleLoaderTest, FilesThatAreNotModulesAreRefused) {
    TemporaryDirectory directory;
    directory.write("notes.so", "just some text\n");
    std::filesystem::create_directories(directory.path() / "folder.so");
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    const Case cases[] = {
        {directory.path() / "notes.so", "is not a module ("},
        {kModules / "plain.so", "is not a module (it has no zvModuleDescriptor)"},
        {directory.path() / "missing.so", "does not exist"},
        {directory.path() / "folder.so", "is not a module file"},
    };
    std::unique_ptr<ModuleLoader> loader = makeLoader();
    for (const Case& c : cases) {
        zv::Result<const ModuleLoader::Module*> result = loader->load(c.file);
        ASSERT_FALSE(result.ok()) << c.file;
        EXPECT_NE(result.error().find(c.file.string() + " " + c.message), std::string::npos) << result.error();
    }
    EXPECT_TRUE(loader->modules().empty());
    // Even a refused file must leave nothing behind in the loader's private directory.
    EXPECT_TRUE(std::filesystem::is_empty(loader->privateDirectory())) << "refused copies are removed";
}

// Host descriptors are checked the same way as files: a version above kZvModuleDescriptorVersion
// is refused, and so is an import entry whose slot pointer is null.
TEST(ModuleLoaderTest, MalformedHostDescriptorIsRefused) {
    const ZvModuleDescriptor future = {kZvModuleDescriptorVersion + 1, "future", nullptr, 0, nullptr, 0, nullptr};
    const ZvImport noSlot[] = {{"Alpha", 1, nullptr}};
    const ZvModuleDescriptor broken = {kZvModuleDescriptorVersion, "broken", nullptr, 0, noSlot, 1, nullptr};
    std::unique_ptr<ModuleLoader> loader = makeLoader();
    zv::Result<const ModuleLoader::Module*> first = loader->addHostModule(future);
    ASSERT_FALSE(first.ok());
    EXPECT_NE(first.error().find("descriptor version 2, expected 1"), std::string::npos) << first.error();
    zv::Result<const ModuleLoader::Module*> second = loader->addHostModule(broken);
    ASSERT_FALSE(second.ok());
    EXPECT_NE(second.error().find("import entry 0 is malformed"), std::string::npos) << second.error();
}

// EXPECT_EXIT runs the call in a child process. The call must end that process with the
// UnresolvedImport exit code and print the library and NID. In the alpha case Beta is never
// loaded, so Alpha's Beta import stays unresolved until it is called.
TEST(ModuleLoaderTest, CallThroughAnUnresolvedImportStopsNamingLibraryAndNid) {
    struct Case {
        const char* file;
        const char* library;
        uint32_t nid;
        const char* message;
    };
    const Case cases[] = {
        {"lonely.so", kLonelyLibrary, nid::lonelyCallMissing, "unresolved import: library Gamma, NID 0xDEADBEEF"},
        {"alpha.so", kAlphaLibrary, nid::alphaAskBeta, "unresolved import: library Beta, NID 0xB2000001"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ModuleLoader> loader = makeLoader();
        ASSERT_TRUE(loader->load(kModules / c.file).ok());
        EXPECT_EXIT(reinterpret_cast<int (*)(int)>(loader->findExport(c.library, c.nid))(1),
                    ::testing::ExitedWithCode(zv::exitCode(zv::ExitStatus::UnresolvedImport)), c.message);
    }
}

// If the two loads of counter.so shared state, the second start would report 2 and the same state
// address.
TEST(ModuleLoaderTest, EveryLoadIsItsOwnInstance) {
    std::unique_ptr<ModuleLoader> loader = makeLoader();
    ASSERT_TRUE(loader->addHostModule(kProbe).ok());
    g_reports.clear();
    // counter.so imports Kernel too; without a Kernel library its root import
    // stays unresolved, so a Kernel stand-in is added.
    static const ZvExport kRoot[] = {{nid::kernelGetRootDir, reinterpret_cast<ZvFunction>(+[]() { return "/stand-in"; })}};
    static const ZvLibrary kKernel[] = {{kKernelLibrary, kRoot, 1}};
    static const ZvModuleDescriptor kKernelStandIn = {kZvModuleDescriptorVersion, "kernel", kKernel, 1,
                                                      nullptr, 0, nullptr};
    ASSERT_TRUE(loader->addHostModule(kKernelStandIn).ok());
    for (int i = 0; i < 2; ++i) {
        zv::Result<const ModuleLoader::Module*> counter = loader->load(kModules / "counter.so");
        ASSERT_TRUE(counter.ok()) << counter.error();
        // start is given an argument length of 0 and a null argument, and 0 is the expected
        // return.
        EXPECT_EQ(loader->start(*counter.value(), 0, nullptr), 0);
    }
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].startCount, 1);
    EXPECT_EQ(g_reports[1].startCount, 1) << "the second load has a state of its own";
    EXPECT_NE(g_reports[0].stateAddress, g_reports[1].stateAddress);
    // The module obtains rootDir through the Kernel root export, so the string returned by the
    // lambda is what ends up in the report.
    EXPECT_EQ(g_reports[1].rootDir, "/stand-in");
}

// The inner block ends the loader's lifetime. Its private directory, filled by the load, must then
// be gone from disk.
TEST(ModuleLoaderTest, PrivateCopiesGoWithTheLoader) {
    std::filesystem::path directory;
    {
        std::unique_ptr<ModuleLoader> loader = makeLoader();
        ASSERT_TRUE(loader->load(kModules / "alpha.so").ok());
        directory = loader->privateDirectory();
        EXPECT_FALSE(std::filesystem::is_empty(directory));
    }
    EXPECT_FALSE(std::filesystem::exists(directory));
}

// At creation the loader sweeps zorvel-modules-<pid>-<suffix> directories whose process has ended.
// It keeps those of live processes and names that do not match the pattern.
TEST(ModuleLoaderTest, LeftoversOfStoppedProcessesAreRemoved) {
    TemporaryDirectory temporary;
    // The child exits at once and is reaped, which gives a pid known to have no running process.
    // _exit skips the child's copy of the test runner's exit handlers.
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    std::filesystem::path gone = temporary.path() / ("zorvel-modules-" + std::to_string(child) + "-abcdef");
    std::filesystem::path alive = temporary.path() / ("zorvel-modules-" + std::to_string(getpid()) + "-abcdef");
    std::filesystem::path other = temporary.path() / "zorvel-modules-unrelated";
    for (const auto& directory : {gone, alive, other}) std::filesystem::create_directories(directory / "inside");
    // TMPDIR is set only around creation. The last check shows the loader picked its base
    // directory from it at that moment.
    setenv("TMPDIR", temporary.path().c_str(), 1);
    std::unique_ptr<ModuleLoader> loader = makeLoader();
    unsetenv("TMPDIR");
    EXPECT_FALSE(std::filesystem::exists(gone)) << "its process has ended";
    EXPECT_TRUE(std::filesystem::exists(alive));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(loader->privateDirectory().parent_path(), temporary.path());
}

// kernelLaunch goes through the start-up program's own loader.
class KernelLaunchTest : public ::testing::Test {
protected:
    // The root is given as "usr/..", so it only equals the tree after normalisation. Reports are
    // later compared with canonical(m_tree.path()).
    void SetUp() override {
        m_tree.copy(kModules / "counter.so", "usr/lib/zorvel/counter.so");
        m_tree.write("usr/lib/zorvel/notes.so", "not a module\n");
        m_tree.write("outside/counter.so", "");
        zv::Result<zv::InstallationRoot> root = zv::InstallationRoot::create(m_tree.path() / "usr/..");
        ASSERT_TRUE(root.ok());
        zv::Result<std::unique_ptr<zv::Startup>> startup = zv::Startup::create(root.value(), {}, {});
        ASSERT_TRUE(startup.ok()) << startup.error();
        m_startup = startup.release();
        // kernelLaunch uses the start-up program's own loader, so Probe has to be registered on
        // m_startup->loader() and not on a new loader.
        ASSERT_TRUE(m_startup->loader().addHostModule(kProbe).ok());
        g_reports.clear();
        g_arguments.clear();
    }

    // Used to prove that refused launches register no module.
    size_t moduleCount() { return m_startup->loader().modules().size(); }

    TemporaryDirectory m_tree;
    std::unique_ptr<zv::Startup> m_startup;
};

// The second path goes through "../zorvel" to the same file and must still give a new instance.
// Launch results are positive and rise from one launch to the next.
TEST_F(KernelLaunchTest, LaunchingTwiceGivesTwoInstances) {
    int first = kernelLaunch("usr/lib/zorvel/counter.so", 0, nullptr, 0);
    // Here the length 5 and the bytes "hello" are passed on to the start entry.
    int second = kernelLaunch("usr/lib/zorvel/../zorvel/counter.so", 5, "hello", 0);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].startCount, 1);
    EXPECT_EQ(g_reports[1].startCount, 1);
    EXPECT_NE(g_reports[0].stateAddress, g_reports[1].stateAddress);
    // The reported root is the canonical path, without the "usr/.." it was created with.
    EXPECT_EQ(g_reports[0].rootDir, std::filesystem::canonical(m_tree.path()).string());
    EXPECT_EQ(g_arguments, (std::vector<std::string>{"", "hello"})) << "the arguments reach the start entry";
}

// Each refusal returns -1 and writes exactly one line to stderr. The empty path counts as leaving
// the root, and any nonzero options value is rejected.
TEST_F(KernelLaunchTest, RefusedLaunchesPrintAMessageAndChangeNothing) {
    struct Case {
        const char* path;
        uint32_t options;
        const char* message;
    };
    const Case cases[] = {
        {"../counter.so", 0, "cannot launch \"../counter.so\": the path leaves the installation root"},
        {"usr/../../outside/counter.so", 0, "the path leaves the installation root"},
        {"/etc/passwd", 0, "the path leaves the installation root"},
        {"usr/lib/zorvel/notes.so", 0, "notes.so is not a module"},
        {"usr/lib/zorvel/missing.so", 0, "missing.so does not exist"},
        {"usr/lib/zorvel", 0, "is not a module file"},
        {"usr/lib/zorvel/counter.so", 1, "options 0x1 are not supported"},
        {"", 0, "the path leaves the installation root"},
    };
    size_t before = moduleCount();
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(kernelLaunch(c.path, 0, nullptr, c.options), -1) << c.path;
        std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(c.message), std::string::npos) << c.path << ": " << message;
        // Exactly one newline is counted, so multi-line messages fail the test.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << "one line";
    }
    EXPECT_EQ(moduleCount(), before);
    EXPECT_TRUE(g_reports.empty());
}

}  // namespace
