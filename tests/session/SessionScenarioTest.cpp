// A whole session with the real modules, through the module harness: bramo
// logs in on the login screen through the on-screen keyboard, the loading
// screen, the desktop with the terminal's window and prompt, the start menu
// opened from its button, a second terminal from its favourites, the leave
// tab, and Exit ending the run with status 0. Reference screenshots at each of these moments;
// the run replays to the same frames, and so does a recording of its input.
// A second scenario gives a wrong password first.
#include <string>

#include "harness/ModuleHarness.h"
#include "harness/ReferenceScreenshot.h"

namespace {

using zv::ExitStatus;
using zv::test::HarnessRun;
using zv::test::ModuleRole;

// The login screen runs one pass every two frames, so its stick holds are
// twice the desktop's; after a keyboard closes the script waits 60 frames for
// the screen to take the text.
constexpr char kLogInAsBramo[] =
    "wait 60\n"
    "screenshot login\n"
    "hold 16 stick 128 32\n"   // up to the user name field
    "hold 2 cross\n"
    "keyboard accept \"bramo\"\n"
    "wait 60\n"
    "hold 36 stick 128 255\n"  // down to the password field
    "hold 2 cross\n"
    "keyboard accept \"bramo\"\n"
    "wait 60\n"
    "hold 50 stick 255 128\n"  // right, then up to the OK button
    "hold 14 stick 128 32\n"
    "wait 2\n"
    "hold 2 cross\n";

constexpr char kLoadingDesktopAndMenu[] =
    "wait 40\n"
    "screenshot loading\n"
    "wait 120\n"
    "screenshot desktop\n"
    "hold 40 stick 0 255\n"  // the pointer down to the start button
    "hold 15 stick 0 128\n"
    "hold 2 cross\n"
    "wait 10\n"
    "screenshot menu-open\n";

// From the start button: the Terminal favourite, a second terminal; the
// leave tab; its Exit row, which ends the run with status 0.
constexpr char kSecondTerminalAndExit[] =
    "hold 24 stick 255 128\n"  // right and up to the Terminal favourite
    "hold 48 stick 128 0\n"
    "hold 2 cross\n"
    "wait 30\n"
    "screenshot second-terminal\n"
    "hold 33 stick 255 128\n"  // to the leave tab's button
    "hold 50 stick 128 255\n"
    "wait 2\n"
    "hold 2 cross\n"
    "wait 5\n"
    "screenshot leave-tab\n"
    "hold 9 stick 128 0\n"     // up to Exit
    "wait 2\n"
    "hold 2 cross\n"
    "wait 10\n"
    "screenshot after-exit\n";

class SessionScenarioTest : public zv::test::ModuleHarnessTest {
protected:
    void SetUp() override {
        harness.install(ModuleRole::Shell, zv::test::builtModule("orvane.so"));
        harness.install(ModuleRole::StartMenu, zv::test::builtModule("strovia.so"));
        harness.install(ModuleRole::Login, zv::test::builtModule("logon.so"));
        harness.install(ModuleRole::Terminal, zv::test::builtModule("tellix.so"));
    }
    const std::string script = std::string(kLogInAsBramo) + kLoadingDesktopAndMenu + kSecondTerminalAndExit;
};

TEST_F(SessionScenarioTest, LogInLoadingDesktopMenuSecondTerminalAndExit) {
    HarnessRun run = harness.run(script);
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("login"), "session/login");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("loading"), "session/loading");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("desktop"), "session/desktop-terminal");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("menu-open"), "session/menu-open");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("second-terminal"), "session/second-terminal");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("leave-tab"), "session/leave-tab");
    EXPECT_FALSE(run.screenshots.count("after-exit")) << "Exit did not end the run";
}

TEST_F(SessionScenarioTest, ReplaysAndItsRecordingReplayToTheSameFrames) {
    harness.recordInput();
    HarnessRun first = harness.run(script);
    ASSERT_EQ(first.status, ExitStatus::Success) << first.err;
    HarnessRun again = harness.run(script);
    ASSERT_EQ(again.status, ExitStatus::Success) << again.err;
    ASSERT_EQ(again.screenshots.size(), first.screenshots.size());
    for (const auto& [name, frame] : first.screenshots) EXPECT_TRUE(again.screenshot(name) == frame) << name;
    EXPECT_TRUE(again.lastFrame == first.lastFrame);

    ASSERT_FALSE(first.recording.empty());
    HarnessRun replayed = harness.run(first.recording);
    ASSERT_EQ(replayed.status, ExitStatus::Success) << replayed.err;
    EXPECT_TRUE(replayed.lastFrame == first.lastFrame);
}

// A wrong password first: the failure line shows, the password is typed
// again and the session begins.
TEST_F(SessionScenarioTest, AWrongPasswordIsRefusedThenTheRightOneLogsIn) {
    HarnessRun run = harness.run(
        "wait 60\n"
        "hold 16 stick 128 32\n"   // to the password field
        "hold 36 stick 128 255\n"
        "hold 2 cross\n"
        "keyboard accept \"guess\"\n"
        "wait 60\n"
        "hold 50 stick 255 128\n"  // to the OK button
        "hold 14 stick 128 32\n"
        "wait 2\n"
        "hold 2 cross\n"
        "wait 20\n"
        "screenshot refused\n"
        "hold 16 stick 128 224\n"  // back to the password field
        "hold 56 stick 0 128\n"
        "wait 2\n"
        "hold 2 cross\n"
        "keyboard accept \"bramo\"\n"
        "wait 60\n"
        "hold 80 stick 255 128\n"  // to the OK button again
        "hold 22 stick 128 32\n"
        "wait 2\n"
        "hold 2 cross\n"
        "wait 160\n"
        "screenshot desktop\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("refused"), "session/refused");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("desktop"), "session/desktop-after-retry");
}

// The terminal's window maximised, restored and closed by its buttons (bramo
// logged in with --user; the pointer starts at the screen's centre).
TEST_F(SessionScenarioTest, TheTerminalMaximisedRestoredAndClosedByItsButtons) {
    harness.logIn("bramo");
    HarnessRun run = harness.run(
        "wait 120\n"
        "hold 36 stick 255 128\n"  // to the maximise button
        "hold 16 stick 128 0\n"
        "wait 2\nhold 2 cross\nwait 20\n"
        "screenshot maximised\n"
        "hold 35 stick 255 128\n"  // to the restore button, top right
        "hold 15 stick 128 0\n"
        "wait 2\nhold 2 cross\nwait 20\n"
        "screenshot restored\n"
        "hold 23 stick 0 128\n"    // to the close button
        "hold 19 stick 128 255\n"
        "wait 2\nhold 2 cross\nwait 20\n"
        "screenshot closed\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("maximised"), "session/terminal-maximised");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("restored"), "session/terminal-restored");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("closed"), "session/terminal-closed");
}

// The terminal's window dragged by its title bar, right and down (--user).
TEST_F(SessionScenarioTest, TheTerminalDraggedByItsTitleBar) {
    harness.logIn("bramo");
    HarnessRun run = harness.run(
        "wait 120\n"
        "hold 22 stick 0 128\n"  // to the title bar
        "hold 17 stick 128 0\n"
        "wait 2\n"
        "hold 20 stick 255 255 cross\n"
        "wait 10\n"
        "screenshot dragged\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("dragged"), "session/terminal-dragged");
}

// The terminal minimised and shown again from its task-bar button; then the
// menu's Suspend blanks the screen until a button is pressed.
TEST_F(SessionScenarioTest, MinimisedAndShownFromTheTaskBarThenSuspendedAndResumed) {
    harness.logIn("bramo");
    HarnessRun run = harness.run(
        "wait 120\n"
        "hold 31 stick 255 128\n"  // to the minimise button
        "hold 16 stick 128 0\n"
        "wait 2\nhold 2 cross\nwait 20\n"
        "screenshot minimised\n"
        "hold 62 stick 0 128\n"    // down to the terminal's task-bar button
        "hold 62 stick 128 255\n"
        "wait 2\nhold 2 cross\nwait 20\n"
        "screenshot shown\n"
        "hold 17 stick 0 128\n"    // the start button
        "wait 2\nhold 2 cross\nwait 10\n"
        "hold 59 stick 255 128\n"  // the leave tab's button
        "hold 10 stick 128 0\n"
        "wait 2\nhold 2 cross\nwait 20\n"
        "hold 31 stick 128 0\n"    // Suspend
        "wait 2\nhold 2 cross\nwait 30\n"
        "screenshot suspended\n"
        "hold 2 circle\nwait 3\n"
        "screenshot resumed\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("minimised"), "session/terminal-minimised");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("shown"), "session/terminal-shown");
    EXPECT_TRUE(run.screenshot("suspended") == zv::Frame()) << "a black screen while suspended";
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("resumed"), "session/resumed");
}

}  // namespace
