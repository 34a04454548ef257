// ZV_MODULE: the descriptor it generates from the export lists, import slots
// that stop naming their library until bound, and the start entry that runs
// the module's main function as "user_main" with the module's arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "platform/ExitStatus.h"
#include "platform/console/moduledefinition.h"
#include "strovia/strovia.h"
#include "support/ScheduledTest.h"

// The descriptor test expects this text as the exported library's name.
inline constexpr char kSampleLibrary[] = "Sample";
// X-macro list of the exports: each entry hands X the library, a NID, return type, name and
// parameter list, so one list gives the declarations below, the `nid::` constants and the
// descriptor's export table in this order.
#define SAMPLE_EXPORTS(X, L)                           \
    X(L, 0x5A3E0001, int, sampleTwice, (int value))    \
    X(L, 0x5A3E0002, const char*, sampleRoot, (void))
#define SAMPLE_LIBRARY kSampleLibrary
SAMPLE_EXPORTS(ZV_FUNCTION_DECLARATION, kSampleLibrary)
namespace nid {
SAMPLE_EXPORTS(ZV_NID_CONSTANT, kSampleLibrary)
}  // namespace nid

int sampleTwice(int value) { return 2 * value; }
// Calls through the `kernelGetRootDir` import slot, which nothing in this program binds. Calling
// it ends the process with `UnresolvedImport`.
const char* sampleRoot(void) { return kernelGetRootDir(); }

namespace {

// `g_mainArgument` and `g_mainThread` are written by `sampleMain` and read after the run ends, so
// they must outlive the scheduled threads.
std::string g_mainArgument;
int g_mainThread = 0;

int sampleMain(uint32_t argumentLength, void* argument) {
    // Copies exactly `argumentLength` bytes and does not stop at a zero. Starting with (5,
    // "hello") gives "hello" without its terminator.
    g_mainArgument.assign(static_cast<const char*>(argument), argumentLength);
    // Kept so the start test can show that main ran on a thread other than the one that called
    // `start`.
    g_mainThread = sceKernelGetThreadId();
    return 0;
}

}  // namespace

// Imports are every function of the Kernel list, ten of them, with `kernelGetRootDir` first. Each
// import's slot is the address of the same-named function-pointer variable.
ZV_MODULE("sample", ZV_EXPORTS(SAMPLE), ZV_IMPORTS(KERNEL), ZV_MAIN(sampleMain, 20, 4096));

// A test program that links a module's code binds its imports itself.
ZV_IMPORT_SLOTS(STROVIA);

namespace {

// Any function will do. Only a non-null value in the slot is checked.
void menuInitialised() {}

TEST(ModuleDefinitionTest, DescriptorListsEachLibraryFromItsList) {
    const ZvModuleDescriptor* descriptor = zvModuleDescriptor();
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->version, kZvModuleDescriptorVersion);
    EXPECT_STREQ(descriptor->name, "sample");
    ASSERT_EQ(descriptor->libraryCount, 1);
    EXPECT_STREQ(descriptor->libraries[0].name, "Sample");
    ASSERT_EQ(descriptor->libraries[0].exportCount, 2);
    EXPECT_EQ(descriptor->libraries[0].exports[0].nid, nid::sampleTwice);
    EXPECT_EQ(descriptor->libraries[0].exports[0].function, reinterpret_cast<ZvFunction>(&sampleTwice));
    EXPECT_EQ(descriptor->libraries[0].exports[1].nid, 0x5A3E0002u);
    ASSERT_EQ(descriptor->importCount, 10) << "every function of Kernel";
    EXPECT_STREQ(descriptor->imports[0].library, "Kernel");
    EXPECT_EQ(descriptor->imports[0].nid, nid::kernelGetRootDir);
    EXPECT_EQ(descriptor->imports[0].slot, reinterpret_cast<ZvFunction*>(&kernelGetRootDir));
}

TEST(ModuleDefinitionTest, UnboundImportStopsNamingItsLibraryAndNid) {
    // An import slot counts as bound only once it holds a function. Here the Kernel slot was never
    // set.
    EXPECT_FALSE((zv::isBound<kKernelLibrary, nid::kernelGetRootDir>(kernelGetRootDir)));
    EXPECT_EXIT(sampleRoot(), ::testing::ExitedWithCode(zv::exitCode(zv::ExitStatus::UnresolvedImport)),
                "unresolved import: library Kernel, NID 0xABD47BA7");
}

// The `STROVIA` slots declared above start empty, and the test binds one by plain assignment.
TEST(ModuleDefinitionTest, SlotsAloneAreBoundByTheTest) {
    EXPECT_FALSE((zv::isBound<kStroviaLibrary, nid::svInitMenu>(svInitMenu)));
    svInitMenu = &menuInitialised;
    EXPECT_TRUE((zv::isBound<kStroviaLibrary, nid::svInitMenu>(svInitMenu)));
}

TEST(ModuleDefinitionTest, StartEntryRunsMainAsAThreadWithTheModuleArguments) {
    zv::test::resetPlatform();
    int starter = 0, started = -1;
    zv::test::runScheduled([&] {
        starter = sceKernelGetThreadId();
        char argument[] = "hello";
        // Five bytes, so the terminator is not passed. `start` returns 0, and main has already run
        // by the time `runScheduled` returns.
        started = zvModuleDescriptor()->start(5, argument);
    });
    EXPECT_EQ(started, 0);
    EXPECT_EQ(g_mainArgument, "hello");
    EXPECT_GT(g_mainThread, 0);
    EXPECT_NE(g_mainThread, starter) << "a thread of its own";
}

}  // namespace
