// The start menu module in a session: the build's strovia.so under the
// stand-in shell, which keeps the menu open and moves the pointer with the
// stick (from 240, 136; left and up 4 pixels a frame at full push, right and
// down 3). Headless, in virtual time, through the module harness.
#include <string>
#include <vector>

#include "harness/ModuleHarness.h"
#include "harness/ReferenceScreenshot.h"

namespace {

using zv::ExitStatus;
using zv::test::ModuleRole;

constexpr char kMenu[] =
    "FAVORITES_ICONS\n"
    "\tSUB_ITEM=Terminal Command_prompt usr/lib/zorvel/tellix.so skin/icons/terminal24.png 1\n"
    "\tSUB_ITEM=Files File_browser usr/lib/zorvel/files.so skin/icons/files24.png 1\n"
    "END_FAVORITES_ICONS\n"
    "APPLICATIONS_ICONS\n\tBASE_GROUP=System_tools\nEND_APPLICATIONS_ICONS\n"
    "LEAVE_TEXTS\n\tStay\n\tSuspend\n\tAwake\n\tStandby\n\tExit\n";

// Pointer moves from (240, 136), after the desktop is up.
constexpr char kToLeaveTabButton[] =
    "wait 40\n"
    "hold 12 stick 0 128\n"    // x 192
    "hold 28 stick 128 255\n"  // y 220: the leave tab's button
    "hold 1 cross\n"
    "wait 2\n";
constexpr char kUpToLeaveRow4[] = "hold 10 stick 128 0\n";         // y 180: row 4, exit
constexpr char kDownToSharedRow[] = "hold 6 stick 128 255\nhold 1 stick 128 170\n";  // y 199

class StartMenuScenarioTest : public zv::test::ModuleHarnessTest {
protected:
    void SetUp() override {
        harness.install(ModuleRole::Shell, zv::test::orvaneStandIn());
        harness.install(ModuleRole::StartMenu, zv::test::builtModule("strovia.so"));
        harness.logIn("bramo");
        harness.writeFile("usr/share/strovia/config-en", kMenu);
    }
};

// The leave tab's button shares the row y = 199 with the list area: with the
// exit entry selected before, a click there only selects the tab; the run
// goes on to the screenshot after it. A click on the exit row then ends the
// run with status 0, before the script's last screenshot.
TEST_F(StartMenuScenarioTest, AClickOnTheLeaveTabButtonDoesNotExitButTheExitRowDoes) {
    zv::test::HarnessRun run = harness.run(std::string(kToLeaveTabButton) + kUpToLeaveRow4 + kDownToSharedRow +
                                           "hold 1 cross\nwait 2\nscreenshot after-tab-click\n"
                                           "hold 5 stick 128 0\n"  // y 179: row 4 again
                                           "wait 1\nhold 1 cross\nwait 5\nscreenshot after-exit\n");
    EXPECT_EQ(run.status, ExitStatus::Success) << run.err;
    ASSERT_TRUE(run.screenshots.count("after-tab-click")) << "the click on the tab button ended the run";
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("after-tab-click"), "strovia/session-leave-tab");
    EXPECT_FALSE(run.screenshots.count("after-exit")) << "the exit row did not end the run";
}

// Suspend blanks the screen until a button is pressed, then the desktop and
// the menu come back.
TEST_F(StartMenuScenarioTest, SuspendShowsBlackUntilAPress) {
    zv::test::HarnessRun run = harness.run(std::string(kToLeaveTabButton) +
                                           "hold 31 stick 128 0\n"  // y 96: row 1, suspend
                                           "hold 1 cross\nwait 30\nscreenshot suspended\n"
                                           "hold 2 circle\nwait 3\nscreenshot resumed\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    const zv::Frame& suspended = run.screenshot("suspended");
    EXPECT_EQ(suspended, zv::Frame()) << "a black screen";
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("resumed"), "strovia/session-resumed");
}

// A favourite starts its module: the terminal the session started, and a
// second instance from the menu; one that is not installed gives the
// launcher's message and the menu goes on.
TEST_F(StartMenuScenarioTest, FavouritesLaunchTheirModules) {
    harness.install(ModuleRole::Terminal, zv::test::testModule("faketerminal.so"));
    zv::test::HarnessRun run = harness.run(
        "wait 40\n"
        "hold 35 stick 0 128\n"   // x 100
        "hold 18 stick 128 0\n"   // y 64: row 0, the terminal
        "hold 1 cross\nwait 2\n"
        "hold 8 stick 128 255\n"  // y 88: row 1, not installed
        "hold 1 cross\nwait 2\nscreenshot after-launches\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    size_t first = run.out.find("terminal: started");
    ASSERT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("terminal: started", first + 1), std::string::npos) << "a second terminal:\n" << run.out;
    EXPECT_NE(run.err.find("files.so"), std::string::npos) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("after-launches"), "strovia/session-favourites");
}

// With the real terminal: the session starts one, and the menu's Terminal
// favourite opens a second, in the next window slot.
TEST_F(StartMenuScenarioTest, TheTerminalFavouriteOpensASecondTerminal) {
    harness.install(ModuleRole::Terminal, zv::test::builtModule("tellix.so"));
    zv::test::HarnessRun run = harness.run(
        "wait 40\n"
        "hold 35 stick 0 128\n"  // x 100
        "hold 18 stick 128 0\n"  // y 64: row 0, the terminal
        "hold 1 cross\nwait 30\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    std::vector<std::string> windows;
    for (const std::string& call : run.orvaneCalls)
        if (call.rfind("ovCreateWindow(", 0) == 0) windows.push_back(call.substr(call.rfind("-> ") + 3));
    EXPECT_EQ(windows, (std::vector<std::string>{"0", "1"})) << run.err;
}

// Nine favourites: the thumb, grabbed at its height far right of the bar and
// pulled down with the stick, stops at the bottom with the last page shown.
TEST_F(StartMenuScenarioTest, DraggingTheThumbWithTheStick) {
    std::string menu = "FAVORITES_ICONS\n";
    for (int i = 0; i < 9; ++i)
        menu += "\tSUB_ITEM=Program_" + std::to_string(i) + " Number_" + std::to_string(i) +
                " usr/lib/zorvel/p.so skin/icons/clock24.png 1\n";
    harness.writeFile("usr/share/strovia/config-en", menu + "END_FAVORITES_ICONS\n");
    zv::test::HarnessRun run = harness.run(
        "wait 40\n"
        "hold 14 stick 128 0\n"          // y 80: in the thumb's band (66 to 90)
        "hold 40 stick 128 255 cross\n"  // dragged down, held at the bottom
        "wait 2\nscreenshot dragged\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("dragged"), "strovia/session-dragged");
}

}  // namespace
