// The memory a whole session takes from the user partition: the shell, the
// start menu and three terminals' windows, run in a partition larger than the
// console's so that the run never fails for want of memory, and the peak
// compared with the console's 24 MiB afterwards.
#include <cstdio>
#include <string>

#include "harness/ModuleHarness.h"
#include "session/DesktopScript.h"

namespace {

using zv::ExitStatus;
using zv::test::HarnessRun;
using zv::test::ModuleRole;

constexpr size_t kMiB = 1024 * 1024;
constexpr size_t kMeasuringPartitionBytes = 64 * kMiB;
constexpr size_t kConsolePartitionBytes = 24 * kMiB;

// The loading screen and the desktop, then the pointer down to the start
// button, the menu opened and left open.
std::string sessionWithTheMenuOpen() {
    using namespace zv::test::desktop;
    return DesktopScript(kScreenCentre).wait(120).clickAt(kStartButton, 30).screenshot("menu-open").text();
}

TEST(SessionMemoryTest, AFullSessionStaysWithinTheConsolesPartition) {
    zv::test::ModuleHarness harness;
    harness.install(ModuleRole::Shell, zv::test::builtModule("orvane.so"));
    harness.install(ModuleRole::StartMenu, zv::test::builtModule("strovia.so"));
    harness.install(ModuleRole::Terminal, zv::test::builtModule("tellix.so"));
    // Two more terminals, as the menu's Terminal favourite starts them: three windows.
    harness.startAfterLogin(zv::test::builtModule("tellix.so"));
    harness.startAfterLogin(zv::test::builtModule("tellix.so"));
    harness.logIn("bramo");
    harness.setPartitionBytes(kMeasuringPartitionBytes);

    HarnessRun run = harness.run(sessionWithTheMenuOpen());
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_EQ(run.err.find("no free window slot"), std::string::npos) << run.err;

    std::printf("Peak use of the user partition, a full session (desktop, menu open, three windows): "
                "%zu bytes (%.2f MiB of the console's 24 MiB)\n",
                run.peakPartitionBytes, double(run.peakPartitionBytes) / double(kMiB));
    EXPECT_GT(run.peakPartitionBytes, 0u);
    EXPECT_LE(run.peakPartitionBytes, kConsolePartitionBytes);
}

}  // namespace
