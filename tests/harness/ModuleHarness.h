#pragma once
// The module harness: runs the real start-up sequence (module loader, the
// Kernel library, Pixmora) with the modules a test names on an installation
// tree of its own, headless, in virtual time with a fixed clock, driven by a
// script given as text; and hands the test the frames and the run's outcome.
// In-process and fast: no program is started, nothing is written to disk but
// the test's own tree.
//
// A test of the start menu before the real shell exists:
//
//     TEST_F(ModuleHarnessTest, MenuOpensOnTheFavourites) {
//         harness.install(ModuleRole::Shell, orvaneStandIn());       // answers Orvane, records calls
//         harness.install(ModuleRole::StartMenu, builtModule("strovia.so"));
//         harness.logIn("bramo");                                   // as --user: no login screen
//         harness.writeFile("usr/share/strovia/config-en", "...");  // the tree is the test's to change
//         HarnessRun run = harness.run(R"(
//             wait 60
//             hold 20 stick 0 255
//             screenshot menu.png
//         )");
//         ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
//         EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("menu.png"), "strovia/menu-favourites");
//         EXPECT_TRUE(run.orvaneCalled("ovGetThemeDir() -> theme \"skin/themes/default\""));
//     }
//
// The steps:
//   1. The fixture (or a ModuleHarness of the test's own) makes a fresh tree:
//      a copy of the staged tree's files (data/root with the fonts) and the
//      build's Pixmora, but no other module. writeFile/removeFile change it
//      (settings, menu files, missing images, extra users) before the run.
//   2. install() puts a module in one of the session's roles, at the path the
//      start-up sequence starts it from: the shell (usr/lib/zorvel/orvane.so),
//      the start menu (strovia.so), the login screen (logon.so) or the
//      terminal (tellix.so, started once the shell and the start menu have
//      reported ready). A module is the build's own (builtModule), a stand-in
//      (orvaneStandIn, stroviaStandIn: tests/standins) or a test module
//      (testModule: tests/modules). startAfterLogin() adds any other module,
//      as --module does. Roles left empty are not installed, and the sequence
//      goes on without them, as zorvel does.
//   3. logIn(name) skips the login screen, as --user does: the start-up
//      program calls ovBeginSession itself.
//   4. atFrame(n, action) runs `action` after frame n has been shown, while
//      no module thread runs: it may pull the stand-in shell's triggers
//      (HarnessControls: a close request, a maximise, the menu open or
//      closed). Actions must not call into the platform or the modules
//      otherwise, and should not assert (what they see is for the test to
//      check after the run).
//   5. run(script) runs the session: the script has the format of zorvel's
//      --script files (README, "Running zorvel and the script format"); its
//      `screenshot NAME` lines keep the frame in memory under NAME. Without a
//      `clock` line the clock starts at kHarnessClockStart. The run ends at the
//      script's end or `quit`, or when a module ends it (exit, standby,
//      deadlock, an unresolved import stops the whole test process).
//   6. The HarnessRun holds the outcome: the exit status, what the run wrote
//      on stdout and stderr, the screenshots by name, the last frame, and the
//      calls the stand-ins recorded (tests/standins/StandInControls.h says how
//      a call reads). Compare frames with reference pictures with
//      EXPECT_FRAME_MATCHES_REFERENCE (ReferenceScreenshot.h). After
//      recordInput(), the run's input also comes back as a script, as
//      --record writes it, which run() replays to the same frames.
//
// A harness may run more than once; every run starts from a fresh platform
// (memory, video memory, scheduler, controller) and fresh module instances on
// the tree as it is then.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/KernelLibrary.h"
#include "platform/Display.h"
#include "platform/ExitStatus.h"
#include "platform/console/rtc.h"
#include "support/TemporaryDirectory.h"

namespace zv::test {

// The clock's start of a run whose script has no `clock` line.
inline constexpr RtcDateTime kHarnessClockStart = {2025, 3, 14, 9, 5, 0, 0};

// A module file to install.
struct ModuleFile {
    std::filesystem::path path;
};

// The build's module of that name in the staged tree, e.g. "strovia.so".
ModuleFile builtModule(std::string_view fileName);
// A small module of tests/modules, e.g. "drawer.so".
ModuleFile testModule(std::string_view fileName);
// The stand-ins of tests/standins.
ModuleFile orvaneStandIn();
ModuleFile stroviaStandIn();

// The session's parts that the start-up sequence starts by path.
enum class ModuleRole {
    Shell,      // usr/lib/zorvel/orvane.so
    StartMenu,  // usr/lib/zorvel/strovia.so
    Login,      // usr/lib/zorvel/logon.so
    Terminal,   // usr/lib/zorvel/tellix.so
};

// The stand-in shell's triggers, for atFrame actions. Each fails the test when
// the stand-in shell is not running.
class HarnessControls {
public:
    // As if the close button of window `index` had been released: the owner's
    // next ovTakeCloseRequest(index) gives 1.
    void requestClose(int index);
    // As if its maximise or restore button had been released: the window
    // changes size at the desktop loop's next pass and the owner's next
    // ovTakeRebuiltFlag(index) gives 1.
    void pressMaximize(int index);
    // Whether the desktop loop keeps the start menu open (it is at first).
    void setMenuOpen(bool open);
};

struct HarnessRun {
    ExitStatus status = ExitStatus::Success;
    std::string out;  // the modules' and zorvel's standard output
    std::string err;  // zorvel's messages (missing files, modules left out, ...)
    std::map<std::string, Frame> screenshots;  // by the name the script's line gives
    Frame lastFrame;                           // shown at the run's last vblank
    std::vector<std::string> orvaneCalls;      // recorded by the stand-in shell, oldest first
    std::vector<std::string> stroviaCalls;     // recorded by the stand-in start menu
    std::string recording;                     // after recordInput(): the input as a script

    // The screenshot of that name; fails the test (and gives a black frame)
    // when the script took none.
    const Frame& screenshot(const std::string& name) const;
    // Whether the stand-ins recorded exactly this call.
    bool orvaneCalled(std::string_view call) const;
    bool stroviaCalled(std::string_view call) const;
};

class ModuleHarness {
public:
    // Makes the test's tree (step 1 above).
    ModuleHarness();
    ModuleHarness(const ModuleHarness&) = delete;
    ModuleHarness& operator=(const ModuleHarness&) = delete;

    // The installation tree of the runs.
    const std::filesystem::path& root() const { return m_tree.path(); }
    // Writes `content` to the file at `relative` (making its directories).
    void writeFile(const std::filesystem::path& relative, const std::string& content);
    // Removes the file or directory at `relative`, if it is there.
    void removeFile(const std::filesystem::path& relative);

    void install(ModuleRole role, const ModuleFile& module);
    // Installs the module at usr/lib/zorvel/<its file name> and starts it after
    // the login screen (or the --user log-in), in the order given.
    void startAfterLogin(const ModuleFile& module);
    void logIn(const std::string& user);
    // The next runs write down their input (HarnessRun::recording).
    void recordInput() { m_recordInput = true; }
    // The language and login skin the Kernel library reports (en, default).
    KernelSettings& settings() { return m_settings; }

    void atFrame(uint64_t frame, std::function<void(HarnessControls&)> action);

    // Runs the session on `script` and returns what it gave. A script that
    // does not parse fails the test and gives ExitStatus::BadInput.
    HarnessRun run(std::string_view script);

private:
    void installAt(const std::filesystem::path& relative, const ModuleFile& module);

    TemporaryDirectory m_tree;
    TemporaryDirectory m_scratch;  // the recordings, outside the tree
    KernelSettings m_settings;
    bool m_recordInput = false;
    std::optional<std::string> m_user;
    std::vector<std::string> m_extraModules;
    std::multimap<uint64_t, std::function<void(HarnessControls&)>> m_actions;
};

// The fixture: a harness per test.
class ModuleHarnessTest : public ::testing::Test {
protected:
    ModuleHarness harness;
};

}  // namespace zv::test
