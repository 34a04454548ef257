// A whole session with the real modules, through the module harness: ilka, a
// second user of the tree, logs in on the login screen by typing her name and
// password on the on-screen keyboard (the fields start as "bramo", so only the
// typing can log her in; the terminal's prompt names her); the loading
// screen, the desktop with the terminal's window and prompt, the start menu
// opened from its button, a second terminal from its favourites, the groups
// tab scrolled by its thumb, the leave tab, and Exit ending the run with
// status 0. Reference screenshots at each of these moments; the run replays
// to the same frames, and so does a recording of its input.
// Beside it: a wrong password first; three windows, one maximised (the others
// minimised), restored, dragged, minimised and shown again from the task bar;
// a window's buttons; a drag; minimise, suspend and resume.
#include <filesystem>
#include <string>

#include "harness/ModuleHarness.h"
#include "harness/ReferenceScreenshot.h"
#include "session/DesktopScript.h"
#include "support/PngPixels.h"

namespace {

using zv::ExitStatus;
using zv::test::HarnessRun;
using zv::test::ModuleRole;
using namespace zv::test::desktop;

// ---- The login screen ----

// The login screen runs one pass every two frames, so its stick holds are
// twice the desktop's; after a keyboard closes the script waits 60 frames for
// the screen to take the text. From the pointer's start: up to the user-name
// field, down to the password field, then right and up to the OK button.
std::string logInByTyping(const std::string& user, const std::string& password) {
    return "wait 60\n"
           "screenshot login\n"
           "hold 16 stick 128 32\n"
           "hold 2 cross\n"
           "keyboard accept \"" + user + "\"\n"
           "wait 60\n"
           "hold 36 stick 128 255\n"
           "hold 2 cross\n"
           "keyboard accept \"" + password + "\"\n"
           "wait 60\n"
           "screenshot typed\n"
           "hold 50 stick 255 128\n"
           "hold 14 stick 128 32\n"
           "wait 2\n"
           "hold 2 cross\n";
}

// ---- The tree ----

// A second user, made with `zorvel-passwd ROOT ilka` and the password below:
// her settings and wallpaper are bramo's, her password is not.
constexpr char kTypedUser[] = "ilka";
constexpr char kTypedPassword[] = "kestrel9";
constexpr char kTypedUsersHash[] = "$y$j9T$0ZV1v01pSSV02KICnB/R90$P/aJLHSiAiBqZ57fA1tto7SNNVljet23QdR/AFCOdxC\n";

// Four more application groups than the default menu has: nine, enough to
// scroll with the shortest thumb.
constexpr char kMoreGroups[] =
    "\tBASE_GROUP=Games\n\tEND_BASE_GROUP\n"
    "\tBASE_GROUP=Internet\n\tEND_BASE_GROUP\n"
    "\tBASE_GROUP=Office\n\tEND_BASE_GROUP\n"
    "\tBASE_GROUP=Science\n\tEND_BASE_GROUP\n";
constexpr char kMenuFile[] = "usr/share/strovia/config-en";
constexpr char kGroupsEnd[] = "END_APPLICATIONS_ICONS";

class SessionScenarioTest : public zv::test::ModuleHarnessTest {
protected:
    void SetUp() override {
        harness.install(ModuleRole::Shell, zv::test::builtModule("orvane.so"));
        harness.install(ModuleRole::StartMenu, zv::test::builtModule("strovia.so"));
        harness.install(ModuleRole::Login, zv::test::builtModule("logon.so"));
        harness.install(ModuleRole::Terminal, zv::test::builtModule("tellix.so"));

        const std::filesystem::path user = std::filesystem::path("home") / kTypedUser;
        harness.writeFile(user / "config.ini", zv::test::fileBytes(harness.root() / "home/bramo/config.ini"));
        harness.writeFile(user / "background.png", zv::test::fileBytes(harness.root() / "home/bramo/background.png"));
        harness.writeFile(user / "code.pass", kTypedUsersHash);

        std::string menu = zv::test::fileBytes(harness.root() / kMenuFile);
        size_t end = menu.find(kGroupsEnd);
        ASSERT_NE(end, std::string::npos) << "the default menu file has no application groups";
        harness.writeFile(kMenuFile, menu.insert(end, kMoreGroups));
    }
};

// The main road, from the login to Exit.
std::string wholeSession() {
    return DesktopScript(kScreenCentre, logInByTyping(kTypedUser, kTypedPassword))
        .wait(40)
        .screenshot("loading")
        .wait(120)
        .screenshot("desktop")
        .clickAt(kStartButton, 10)
        .screenshot("menu-open")
        .clickAt(kFirstFavourite, 30)
        .screenshot("second-terminal")
        .clickAt(kGroupsTab, 5)
        .screenshot("groups")
        .to(kScrollThumbAtTop)
        .drag(0, kShortThumbTravel)
        .screenshot("groups-scrolled")
        .clickAt(kLeaveTab, 5)
        .screenshot("leave-tab")
        .clickAt(kExitRow, 10)
        .screenshot("after-exit")
        .text();
}

TEST_F(SessionScenarioTest, TypedLogInLoadingDesktopMenuScrolledSecondTerminalAndExit) {
    HarnessRun run = harness.run(wholeSession());
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("login"), "session/login");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("typed"), "session/login-typed");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("loading"), "session/loading");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("desktop"), "session/desktop-terminal");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("menu-open"), "session/menu-open");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("second-terminal"), "session/second-terminal");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("groups"), "session/menu-groups");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("groups-scrolled"), "session/menu-groups-scrolled");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("leave-tab"), "session/leave-tab");
    EXPECT_FALSE(run.screenshots.count("after-exit")) << "Exit did not end the run";
}

TEST_F(SessionScenarioTest, ReplaysAndItsRecordingReplayToTheSameFrames) {
    const std::string script = wholeSession();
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

// Three terminals (the first, then the menu's two terminal favourites), the
// newest dragged up and left and the first down and right so that all three
// show; the first maximised by its button, which minimises the other two;
// restored, which puts it back in the middle of the screen; dragged down and
// right again; minimised; and all three shown again from the task bar.
// bramo logs in with --user; the pointer starts at the screen's centre.
TEST_F(SessionScenarioTest, ThreeWindowsOneMaximisedRestoredDraggedMinimisedAndShownFromTheTaskBar) {
    harness.logIn("bramo");
    constexpr WindowFrame kNewestMoved = {8, 8, 264};
    constexpr Place kLowerWindowsTitleBar = {290, 68};  // right of the newest, once it is moved away
    constexpr WindowFrame kFirstMoved = {208, 88, 264};
    constexpr int kAcross = kFirstMoved.x - kOpeningTerminal.x;
    constexpr int kDown = kFirstMoved.y - kOpeningTerminal.y;
    HarnessRun run = harness.run(DesktopScript(kScreenCentre)
                                     .wait(120)
                                     .clickAt(kStartButton, 10)
                                     .clickAt(kFirstFavourite, 30)
                                     .clickAt(kSecondFavourite, 30)
                                     .clickAt(kStartButton, 10)
                                     .to(kOpeningTerminal.titleBar())
                                     .drag(kNewestMoved.x - kOpeningTerminal.x, kNewestMoved.y - kOpeningTerminal.y)
                                     .to(kLowerWindowsTitleBar)
                                     .drag(kAcross, kDown)
                                     .wait(10)
                                     .screenshot("three-windows")
                                     .clickAt(kFirstMoved.button(kMaximise))
                                     .screenshot("maximised")
                                     .clickAt(kMaximisedWindow.button(kRestore))
                                     .screenshot("restored")
                                     .to(kOpeningTerminal.titleBar())
                                     .drag(kAcross, kDown)
                                     .wait(10)
                                     .screenshot("dragged")
                                     .clickAt(kFirstMoved.button(kMinimise))
                                     .screenshot("minimised")
                                     .clickAt(taskEntry(1))
                                     .clickAt(taskEntry(2))
                                     .clickAt(taskEntry(0))
                                     .screenshot("shown")
                                     .text());
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_EQ(run.err.find("no free window slot"), std::string::npos) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("three-windows"), "session/three-windows");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("maximised"), "session/three-windows-one-maximised");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("restored"), "session/three-windows-restored");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("dragged"), "session/three-windows-dragged");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("minimised"), "session/three-windows-minimised");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("shown"), "session/three-windows-shown");
}

// The terminal's window maximised, restored and closed by its buttons (--user).
TEST_F(SessionScenarioTest, TheTerminalMaximisedRestoredAndClosedByItsButtons) {
    harness.logIn("bramo");
    HarnessRun run = harness.run(DesktopScript(kScreenCentre)
                                     .wait(120)
                                     .clickAt(kOpeningTerminal.button(kMaximise))
                                     .screenshot("maximised")
                                     .clickAt(kMaximisedWindow.button(kRestore))
                                     .screenshot("restored")
                                     .clickAt(kOpeningTerminal.button(kClose))
                                     .screenshot("closed")
                                     .text());
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("maximised"), "session/terminal-maximised");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("restored"), "session/terminal-restored");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("closed"), "session/terminal-closed");
}

// The terminal's window dragged by its title bar, right and down (--user).
// The press's own pass moves the pointer too but not yet the window, which
// then follows the pointer's later moves.
TEST_F(SessionScenarioTest, TheTerminalDraggedByItsTitleBar) {
    harness.logIn("bramo");
    HarnessRun run = harness.run(DesktopScript(kScreenCentre)
                                     .wait(120)
                                     .to(kOpeningTerminal.titleBar())
                                     .wait(2)
                                     .then("hold 20 stick 255 255 cross\n")
                                     .wait(10)
                                     .screenshot("dragged")
                                     .text());
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("dragged"), "session/terminal-dragged");
}

// The terminal minimised and shown again from its task-bar button; then the
// menu's Suspend blanks the screen until a button is pressed.
TEST_F(SessionScenarioTest, MinimisedAndShownFromTheTaskBarThenSuspendedAndResumed) {
    harness.logIn("bramo");
    HarnessRun run = harness.run(DesktopScript(kScreenCentre)
                                     .wait(120)
                                     .clickAt(kOpeningTerminal.button(kMinimise))
                                     .screenshot("minimised")
                                     .clickAt(taskEntry(0))
                                     .screenshot("shown")
                                     .clickAt(kStartButton, 10)
                                     .clickAt(kLeaveTab)
                                     .clickAt(kSuspendRow, 30)
                                     .screenshot("suspended")
                                     .then("hold 2 circle\n")
                                     .wait(3)
                                     .screenshot("resumed")
                                     .text());
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("minimised"), "session/terminal-minimised");
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("shown"), "session/terminal-shown");
    EXPECT_TRUE(run.screenshot("suspended") == zv::Frame()) << "a black screen while suspended";
    EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("resumed"), "session/resumed");
}

}  // namespace
