// The module harness at work: a test module run by a script and its frames
// compared with reference pictures (and a deliberately wrong reference that
// fails with its difference picture), the stand-in shell and start menu
// running a window owner, the tree changed before a run, and a run's outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/ModuleHarness.h"
#include "harness/ReferenceScreenshot.h"
#include "support/PngPixels.h"

namespace {

using zv::ExitStatus;
using zv::test::HarnessControls;
using zv::test::HarnessRun;
using zv::test::ModuleHarnessTest;
using zv::test::ModuleRole;

// tests/modules/drawer.cpp: red while Cross is held, blue otherwise, and a
// white 8 x 8 square at the stick's position.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kTeal = 0xFF808000;  // tests/modules/windowowner.cpp's canvas

const char kDrawerScript[] = R"(
    hold 3 stick 10 20 cross
    screenshot held.png
    wait 3
    screenshot rest.png
)";

// The pictures a deliberately failed comparison leaves, removed so that
// scripts/accept-references --all never takes them for frames to accept.
void removeFailurePictures(const std::string& name) {
    std::filesystem::remove(zv::test::actualPicture(name));
    std::filesystem::remove(zv::test::differencePicture(name));
}

bool anyCallStartsWith(const std::vector<std::string>& calls, const std::string& start) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(start, 0) == 0; });
}

TEST_F(ModuleHarnessTest, TestModuleFramesMatchTheirReferences) {
    harness.startAfterLogin(zv::test::testModule("drawer.so"));
    HarnessRun run = harness.run(kDrawerScript);
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("held.png"), "harness/drawer-held");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("rest.png"), "harness/drawer-rest");
    EXPECT_EQ(run.lastFrame, run.screenshot("rest.png")) << "the script's last moment";
    EXPECT_NE(run.err.find("usr/lib/zorvel/orvane.so is not installed"), std::string::npos) << run.err;
}

// drawer-wrong.png is the held frame with the square two columns further
// right: 32 pixels differ, in columns 10, 11, 18 and 19 of rows 20 to 27.
TEST_F(ModuleHarnessTest, WrongReferenceFailsWithTheActualFrameAndADifferencePicture) {
    harness.startAfterLogin(zv::test::testModule("drawer.so"));
    HarnessRun run = harness.run(kDrawerScript);
    const std::string name = "harness/drawer-wrong";
    std::string referenceBefore = zv::test::fileBytes(zv::test::referencePicture(name));
    ASSERT_FALSE(referenceBefore.empty());

    ::testing::AssertionResult result = zv::test::frameMatchesReference(run.screenshot("held.png"), name);
    ASSERT_FALSE(result);
    std::string message = result.message();
    for (std::string part : {"differs from " + zv::test::referencePicture(name).string() + " in 32 pixels",
                             std::string("within (10, 20) to (19, 27)"),
                             std::string("the first at (10, 20) is #FFFFFF instead of #FF0000"),
                             "actual: " + zv::test::actualPicture(name).string(),
                             "difference: " + zv::test::differencePicture(name).string(),
                             "scripts/accept-references " + name})
        EXPECT_NE(message.find(part), std::string::npos) << "\"" << part << "\" in: " << message;

    zv::test::PngPixels actual = zv::test::readPng(zv::test::actualPicture(name));
    ASSERT_EQ(actual.width, 480);
    EXPECT_EQ(actual.at(10, 20), kWhite);
    zv::test::PngPixels difference = zv::test::readPng(zv::test::differencePicture(name));
    ASSERT_EQ(difference.width, 480);
    for (auto [x, y] : {std::pair{10, 20}, std::pair{11, 27}, std::pair{18, 20}, std::pair{19, 27}})
        EXPECT_EQ(difference.at(x, y), kRed) << x << ", " << y;
    for (auto [x, y] : {std::pair{12, 20}, std::pair{17, 27}, std::pair{9, 20}, std::pair{20, 27}, std::pair{300, 200}})
        EXPECT_NE(difference.at(x, y), kRed) << x << ", " << y << " is the same in both";
    EXPECT_EQ(zv::test::fileBytes(zv::test::referencePicture(name)), referenceBefore) << "a test never writes a reference";
    removeFailurePictures(name);
}

// A run's input written down replays to the same frames.
TEST_F(ModuleHarnessTest, RecordedInputReplaysToTheSameFrames) {
    harness.startAfterLogin(zv::test::testModule("drawer.so"));
    harness.recordInput();
    HarnessRun live = harness.run("hold 4 stick 40 200 cross\nwait 2\nhold 3 stick 255 0\n");
    ASSERT_EQ(live.status, ExitStatus::Success) << live.err;
    EXPECT_NE(live.recording.find("hold 4 stick 40 200 cross\n"), std::string::npos) << live.recording;
    HarnessRun replay = harness.run(live.recording);
    ASSERT_EQ(replay.status, ExitStatus::Success) << replay.err;
    EXPECT_EQ(replay.lastFrame, live.lastFrame);
    EXPECT_EQ(live.lastFrame.at(255, 0), kWhite) << "the square where the stick last stood";
}

TEST_F(ModuleHarnessTest, MissingReferenceFailsAndLeavesTheFrameToAccept) {
    harness.startAfterLogin(zv::test::testModule("drawer.so"));
    HarnessRun run = harness.run(kDrawerScript);
    const std::string name = "harness/never-accepted";
    ::testing::AssertionResult result = zv::test::frameMatchesReference(run.screenshot("rest.png"), name);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("no readable reference picture"), std::string::npos)
        << result.message();
    EXPECT_TRUE(std::filesystem::exists(zv::test::actualPicture(name)));
    EXPECT_FALSE(std::filesystem::exists(zv::test::referencePicture(name)));
    removeFailurePictures(name);
}

// The stand-in shell and start menu with a window owner in the terminal's
// place: the owner's window, maximised and closed on the test's cue.
TEST_F(ModuleHarnessTest, StandInsRunAWindowOwnerWithoutTheRealShell) {
    harness.install(ModuleRole::Shell, zv::test::orvaneStandIn());
    harness.install(ModuleRole::StartMenu, zv::test::stroviaStandIn());
    harness.install(ModuleRole::Terminal, zv::test::testModule("windowowner.so"));
    harness.logIn("bramo");
    harness.atFrame(85, [](HarnessControls& controls) { controls.pressMaximize(0); });
    harness.atFrame(110, [](HarnessControls& controls) { controls.requestClose(0); });
    HarnessRun run = harness.run(R"(
        wait 80
        screenshot window.png
        hold 20 stick 255 128
        screenshot maximised.png
        wait 30
        screenshot closed.png
    )");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("window.png"), "harness/standin-desktop");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("maximised.png"), "harness/standin-maximised");
    EXPECT_EQ(run.screenshot("window.png").at(300, 100), kTeal) << "the owner painted its canvas";
    EXPECT_EQ(run.screenshot("maximised.png").at(470, 30), kTeal) << "repainted after the rebuild";
    EXPECT_NE(run.screenshot("closed.png").at(300, 100), kTeal) << "the window is gone";

    EXPECT_TRUE(run.orvaneCalled("ovBeginSession(\"bramo\")"));
    EXPECT_TRUE(anyCallStartsWith(run.orvaneCalls, "ovCreateWindow(")) << ::testing::PrintToString(run.orvaneCalls);
    EXPECT_TRUE(run.orvaneCalled("ovTakeRebuiltFlag(0) -> 1"));
    EXPECT_TRUE(run.orvaneCalled("ovTakeCloseRequest(0) -> 1"));
    EXPECT_TRUE(run.orvaneCalled("ovDestroyWindow(0)"));
    EXPECT_TRUE(run.orvaneCalled("ovGetPanelHeight() -> 32")) << "asked by the start menu";
    EXPECT_TRUE(run.stroviaCalled("svInitMenu()"));
    EXPECT_TRUE(run.stroviaCalled("svUpdateMenu(0, 0)"));
}

// Four owners, each a fresh instance of the same module: the stand-in shell
// has three slots, and the fourth ovCreateWindow gets -1.
TEST_F(ModuleHarnessTest, StandInShellHasThreeWindowSlots) {
    harness.install(ModuleRole::Shell, zv::test::orvaneStandIn());
    harness.logIn("bramo");
    for (int owner = 0; owner < 4; ++owner) harness.startAfterLogin(zv::test::testModule("windowowner.so"));
    HarnessRun run = harness.run("wait 60\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    std::vector<std::string> results;
    for (const std::string& call : run.orvaneCalls)
        if (call.rfind("ovCreateWindow(", 0) == 0) results.push_back(call.substr(call.rfind(" -> ") + 4));
    EXPECT_EQ(results, (std::vector<std::string>{"0", "1", "2", "-1"}));
}

// The tree is the test's: a missing panel bar is named on stderr and drawn as
// the placeholder, and the run goes on.
TEST_F(ModuleHarnessTest, ChangedTreeAndTheRunsMessages) {
    harness.install(ModuleRole::Shell, zv::test::orvaneStandIn());
    harness.removeFile("skin/themes/default/bar.png");
    harness.logIn("bramo");
    HarnessRun run = harness.run("wait 40\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_NE(run.err.find("image \"skin/themes/default/bar.png\""), std::string::npos) << run.err;
    EXPECT_TRUE(run.orvaneCalled("ovBeginSession(\"bramo\")"));
    EXPECT_TRUE(run.stroviaCalls.empty()) << "no start menu was installed";
}

// A module whose only thread sleeps for good after half a second: the
// scheduler's deadlock ends the run with its status and report. (A module
// that starts no thread at all leaves the run going to its end instead, with
// "no module is running".)
TEST_F(ModuleHarnessTest, RunOutcomeGivesTheExitStatusAndTheOutput) {
    harness.startAfterLogin(zv::test::testModule("fakemenu.so"));
    HarnessRun run = harness.run("wait 60\n");
    EXPECT_EQ(run.status, ExitStatus::Deadlock);
    EXPECT_NE(run.out.find("menu: ready"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("deadlock"), std::string::npos) << run.err;
}

}  // namespace
