// The zorvel program run headless, as a user runs it: a small module that
// draws what the controller holds, driven by a script, gives screenshots that
// show the expected pixels and are byte for byte the same on every run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/CpuPainter.h"
#include "platform/Display.h"
#include "platform/ExitStatus.h"
#include "platform/KeyboardKeyGrid.h"
#include "platform/KeyboardPanel.h"
#include "support/HeadlessProgram.h"
#include "support/PngPixels.h"
#include "support/TemporaryDirectory.h"

namespace {

using zv::test::TemporaryDirectory;

// Paths given at compile time: the built program, the directory of test modules, and the staged
// installation tree that supplies pixmora.so.
const std::filesystem::path kProgram = ZORVEL_PROGRAM;
const std::filesystem::path kModules = ZORVEL_TEST_MODULE_DIR;
const std::filesystem::path kStagedRoot = ZORVEL_STAGED_ROOT;

// Pixels as readPng returns them, with opaque alpha in the top byte and red in the lowest.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGreen = 0xFF00FF00;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program through runWithoutDisplay with stdout and stderr going to files in the scratch
// directory, then reads both files back into the Outcome along with the exit status.
Outcome runZorvel(const std::vector<std::string>& arguments, const TemporaryDirectory& scratch) {
    std::filesystem::path out = scratch.path() / "stdout.txt", err = scratch.path() / "stderr.txt";
    Outcome outcome;
    outcome.status = zv::test::runWithoutDisplay(kProgram, arguments, out, err);
    outcome.out = zv::test::fileBytes(out);
    outcome.err = zv::test::fileBytes(err);
    return outcome;
}

// An installation with Pixmora and the drawing module only.
class HeadlessRunnerTest : public ::testing::Test {
protected:
    // Only pixmora.so and drawer.so are installed, so a run also reports the modules it expects
    // and cannot find, such as the shell.
    void SetUp() override {
        m_tree.copy(kStagedRoot / "usr/lib/zorvel/pixmora.so", "usr/lib/zorvel/pixmora.so");
        m_tree.copy(kModules / "drawer.so", "usr/lib/zorvel/drawer.so");
    }

    // Prepends the tree's root and the drawing module; tests that need a different module list
    // call runZorvel directly.
    Outcome run(std::vector<std::string> arguments) {
        std::vector<std::string> all = {"--root", m_tree.path().string(), "--module", "usr/lib/zorvel/drawer.so"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runZorvel(all, m_scratch);
    }

    TemporaryDirectory m_tree;
    TemporaryDirectory m_scratch;
};

// A fixed clock, then 3 vblanks holding the stick at (10, 20) with Cross. The first screenshot is
// due before any wait, and the trailing "#" text shows that comments may follow a command.
const char kDrawingScript[] =
    "clock 2025-01-01 12:00:00\n"
    "hold 3 stick 10 20 cross\n"
    "screenshot held.png       # drawn from the second sample\n"
    "wait 3\n"
    "screenshot rest.png\n";

TEST_F(HeadlessRunnerTest, ScriptedRunGivesTheSameExpectedScreenshotsEveryTime) {
    std::filesystem::path script = m_scratch.write("draw.script", kDrawingScript);
    std::vector<std::string> files[2];
    for (const char* output : {"first", "second"}) {
        // Each run writes to its own output directory and must announce the screenshot's full path
        // on stdout.
        Outcome outcome = run({"--script", script.string(), "--output", (m_scratch.path() / output).string()});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::filesystem::path held = m_scratch.path() / output / "held.png";
        EXPECT_NE(outcome.out.find("zorvel: screenshot " + held.string()), std::string::npos)
            << "says where: " << outcome.out;
    }
    for (const char* name : {"held.png", "rest.png"}) {
        std::string first = zv::test::fileBytes(m_scratch.path() / "first" / name);
        ASSERT_FALSE(first.empty()) << name;
        // The PNG files must match byte for byte, not only pixel for pixel.
        EXPECT_EQ(first, zv::test::fileBytes(m_scratch.path() / "second" / name)) << name << " differs between runs";
    }
    zv::test::PngPixels held = zv::test::readPng(m_scratch.path() / "first/held.png");
    ASSERT_EQ(held.width, 480);
    // The white square covers (10, 20) to (17, 27), eight pixels each way from the stick position;
    // the pixels just outside it are red while Cross is held.
    EXPECT_EQ(held.at(10, 20), kWhite) << "the square at the stick's position";
    EXPECT_EQ(held.at(17, 27), kWhite);
    EXPECT_EQ(held.at(9, 20), kRed) << "Cross held: red";
    EXPECT_EQ(held.at(18, 27), kRed);
    zv::test::PngPixels rest = zv::test::readPng(m_scratch.path() / "first/rest.png");
    // At rest the square moves to (128, 128), and the spot it left and the far corner (479, 271)
    // are blue.
    EXPECT_EQ(rest.at(128, 128), kWhite) << "the stick at rest";
    EXPECT_EQ(rest.at(10, 20), kBlue);
    EXPECT_EQ(rest.at(479, 271), kBlue);
}

TEST_F(HeadlessRunnerTest, RecordedRunReplaysToTheSameFrame) {
    std::filesystem::path script = m_scratch.write("draw.script", kDrawingScript);
    std::filesystem::path recording = m_scratch.path() / "recorded.script";
    // The live run records its input; --screenshot saves the final frame of each run.
    Outcome live = run({"--script", script.string(), "--output", m_scratch.path().string(), "--record",
                        recording.string(), "--screenshot", (m_scratch.path() / "live.png").string()});
    ASSERT_EQ(live.status, 0) << live.err;
    // The replay uses the recording alone as its script and must end on a byte-identical final
    // frame.
    Outcome replay = run({"--script", recording.string(), "--screenshot", (m_scratch.path() / "replay.png").string()});
    ASSERT_EQ(replay.status, 0) << replay.err;
    std::string liveFrame = zv::test::fileBytes(m_scratch.path() / "live.png");
    ASSERT_FALSE(liveFrame.empty());
    EXPECT_EQ(liveFrame, zv::test::fileBytes(m_scratch.path() / "replay.png"));
    // The recording keeps the clock line and the hold as a single "hold 3" command; this is
    // searched anywhere because the file opens with a "# recorded by zorvel" header.
    EXPECT_NE(zv::test::fileBytes(recording).find("clock 2025-01-01 12:00:00\nhold 3 stick 10 20 cross\n"),
              std::string::npos);
}

TEST_F(HeadlessRunnerTest, KeyboardTextsGoToTheNextKeyboards) {
    // Circle opens a keyboard. The first "keyboard accept" is given before any keyboard exists and
    // waits for one. Cancel yields an empty text, and typing "ab", one backspace and accept yields
    // "a".
    std::filesystem::path script = m_scratch.write("keyboard.script",
                                                   "keyboard accept \"bramo\"   # waits for the first keyboard\n"
                                                   "hold 1 circle\n"
                                                   "wait 30\n"
                                                   "keyboard cancel\n"
                                                   "wait 30\n"
                                                   "hold 1 circle\n"
                                                   "wait 30\n"
                                                   "keyboard type \"ab\"\n"
                                                   "keyboard backspace\n"
                                                   "keyboard accept\n"
                                                   "hold 1 circle\n"
                                                   "wait 30\n");
    std::filesystem::path recording = m_scratch.path() / "recorded.script";
    // The drawing module prints one "keyboard:" line per closed keyboard, and the three lines must
    // appear consecutively in this order.
    const char kTexts[] = "keyboard: \"bramo\"\nkeyboard: \"\"\nkeyboard: \"a\"\n";
    Outcome outcome = run({"--script", script.string(), "--record", recording.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find(kTexts), std::string::npos) << outcome.out;
    // The replay has only the recording, so the typed text and the cancel must be in it for the
    // same lines to come back.
    Outcome replay = run({"--script", recording.string()});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.out.find(kTexts), std::string::npos) << "the recording replays the typing: " << replay.out;
}

// A module asks for a password through Pixmora's export 0x5E0B3D27; the
// script types it key by key, and the screenshot taken meanwhile shows one
// '*' per character in the keyboard's field, never the text.
TEST_F(HeadlessRunnerTest, ScreenshotOfAMaskedFieldShowsStars) {
    // Square opens the masked field. The screenshot is taken after typing but before accept, while
    // the field still shows the typed characters.
    std::filesystem::path script = m_scratch.write("secret.script",
                                                   "hold 1 square\n"
                                                   "wait 20\n"
                                                   "keyboard type \"bramo\"\n"
                                                   "wait 10\n"
                                                   "screenshot secret.png\n"
                                                   "keyboard accept\n"
                                                   "wait 30\n");
    Outcome outcome = run({"--script", script.string(), "--output", m_scratch.path().string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("keyboard: \"bramo\"\n"), std::string::npos) << "the text comes back: " << outcome.out;
    zv::test::PngPixels shot = zv::test::readPng(m_scratch.path() / "secret.png");
    ASSERT_EQ(shot.width, 480);
    // The field as the panel paints "*****" and as it would paint "bramo",
    // with the caret on or off (it blinks).
    zv::PaintRect text = zv::KeyboardPanel::textBounds();
    // The field box starts 2 pixels up and left of the text bounds and is 64 by 12 pixels.
    zv::PaintRect field{text.x - 2, text.y - 2, 8 * 8, 12};
    // Paints the panel with the same prompt and 31-character limit into a fresh frame and returns
    // the field's pixels. Forcing the alpha byte to opaque makes them comparable with the PNG,
    // whose alpha may differ.
    auto fieldOf = [&](const std::u16string& shown, bool caret) {
        zv::Frame frame;
        zv::CpuPainter painter(frame.pixels.data(), kScreenWidth, kScreenWidth, kScreenHeight);
        zv::KeyboardKeyGrid grid;
        zv::KeyboardPanelView view;
        view.prompt = u"Password";
        view.text = shown;
        view.characterLimit = 31;
        view.caretVisible = caret;
        view.grid = &grid;
        zv::KeyboardPanel::paint(painter, view);
        std::vector<uint32_t> pixels;
        for (int y = field.y; y < field.y + field.height; ++y)
            for (int x = field.x; x < field.x + field.width; ++x) pixels.push_back(frame.at(x, y) | 0xFF000000);
        return pixels;
    };
    std::vector<uint32_t> shown;
    for (int y = field.y; y < field.y + field.height; ++y)
        for (int x = field.x; x < field.x + field.width; ++x) shown.push_back(shot.at(x, y) | 0xFF000000);
    // The caret blinks, so either caret state may be in the screenshot; the plain-text rendering
    // must match in neither state.
    EXPECT_TRUE(shown == fieldOf(u"*****", true) || shown == fieldOf(u"*****", false)) << "five stars in the field";
    EXPECT_NE(shown, fieldOf(u"bramo", true));
    EXPECT_NE(shown, fieldOf(u"bramo", false));
}

TEST_F(HeadlessRunnerTest, BadScriptStopsBeforeTheRunWithItsLine) {
    std::filesystem::path script = m_scratch.write("bad.script", "wait 2\nscreenshot a.png\nhold 2 jump\n");
    Outcome outcome = run({"--script", script.string(), "--output", m_scratch.path().string()});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(script.string() + ":3: unknown button \"jump\""), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(m_scratch.path() / "a.png"));
}

TEST_F(HeadlessRunnerTest, FrameLimitEndsARunWithoutScript) {
    std::filesystem::path last = m_scratch.path() / "last.png";
    // Without a script the 5-frame limit ends the run. The module at rest draws white at (128,
    // 128), and the missing shell is reported on stderr without failing the run.
    Outcome outcome = run({"--frames", "5", "--screenshot", last.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("zorvel: screenshot " + last.string()), std::string::npos) << outcome.out;
    EXPECT_EQ(zv::test::readPng(last).at(128, 128), kWhite);
    EXPECT_NE(outcome.err.find("usr/lib/zorvel/orvane.so is not installed"), std::string::npos) << outcome.err;
}

TEST_F(HeadlessRunnerTest, WithoutPixmoraTheRunFails) {
    std::filesystem::remove(m_tree.path() / "usr/lib/zorvel/pixmora.so");
    // Without the graphics library the run ends with status 1 instead of starting.
    Outcome outcome = run({"--frames", "5"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("cannot load the graphics library"), std::string::npos) << outcome.err;
}

// A module's thread calls through an import that nothing exports: the run
// stops orderly, names the library and the identifier, still writes the last
// frame and the recording, and ends with its own documented status.
TEST_F(HeadlessRunnerTest, UnresolvedImportStopsTheRunOrderly) {
    m_tree.copy(kModules / "stranded.so", "usr/lib/zorvel/stranded.so");
    std::filesystem::path last = m_scratch.path() / "last.png", recording = m_scratch.path() / "recorded.script";
    // The run stops with the UnresolvedImport status, and the message names the library and the
    // identifier. The last frame still holds what the module drew at the screen's centre (240,
    // 136), and the recording ends with a quit line.
    Outcome outcome = runZorvel({"--root", m_tree.path().string(), "--module", "usr/lib/zorvel/stranded.so",
                                 "--frames", "600", "--screenshot", last.string(), "--record", recording.string()},
                                m_scratch);
    EXPECT_EQ(outcome.status, zv::exitCode(zv::ExitStatus::UnresolvedImport)) << outcome.err;
    EXPECT_NE(outcome.err.find("library Gamma"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("0xDEADBEEF"), std::string::npos) << outcome.err;
    zv::test::PngPixels shown = zv::test::readPng(last);
    ASSERT_EQ(shown.width, 480) << "the last frame is written: " << outcome.out;
    EXPECT_EQ(shown.at(240, 136), kGreen);
    EXPECT_NE(zv::test::fileBytes(recording).find("quit\n"), std::string::npos) << "the recording is written";
}

// A recording holds what was typed, passwords too: only its owner may read
// it, also when it replaces a file that others could read.
TEST_F(HeadlessRunnerTest, RecordingIsReadableByItsOwnerOnly) {
    namespace fs = std::filesystem;
    fs::path recording = m_scratch.write("recorded.script", "an older file\n");
    // An older file readable by group and others is in place first, so the check covers replacing
    // a file as well as creating one.
    fs::permissions(recording, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read);
    Outcome outcome = run({"--frames", "5", "--record", recording.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Afterwards the permissions are exactly owner read and write, and the content was replaced,
    // since it now starts with the recording header.
    EXPECT_EQ(fs::status(recording).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(zv::test::fileBytes(recording).rfind("# recorded by zorvel", 0), 0u);
}

// Text typed into a masked field stays in the recording (it must replay), so
// zorvel says so at the end: typed by the script or on the key grid; not for
// a plain field or a masked one left empty.
TEST_F(HeadlessRunnerTest, RecordingSaysWhenItHoldsTextTypedIntoAMaskedField) {
    struct Case {
        const char* name;
        const char* script;
        const char* typed;
        bool note;
    };
    // Square opens a masked field and circle a plain one; two vblanks of Cross on the key grid
    // type "a". The note is expected only when text was typed into a masked field.
    const Case cases[] = {
        {"masked, typed by the script", "hold 1 square\nwait 20\nkeyboard type \"s3cret\"\nwait 5\n", "s3cret",
         true},
        {"masked, typed on the key grid", "hold 1 square\nwait 20\nhold 2 cross\nwait 5\n", "a", true},
        {"plain", "hold 1 circle\nwait 20\nkeyboard type \"bramo\"\nwait 5\n", "bramo", false},
        {"masked, nothing typed", "hold 1 square\nwait 25\n", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path script =
            m_scratch.write("typing.script", std::string(c.script) + "keyboard accept\nwait 20\n");
        std::filesystem::path recording = m_scratch.path() / "recorded.script";
        // The previous case's recording is removed, so each case checks a freshly created file and
        // its permissions.
        std::filesystem::remove(recording);
        Outcome outcome = run({"--script", script.string(), "--record", recording.string()});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_NE(outcome.out.find("keyboard: \"" + std::string(c.typed) + "\"\n"), std::string::npos) << outcome.out;
        std::string note = "zorvel: note: the recording " + recording.string() + " holds text typed into a masked field";
        EXPECT_EQ(outcome.err.find(note) != std::string::npos, c.note) << outcome.err;
        EXPECT_EQ(std::filesystem::status(recording).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// Modules named on the command line must start: a path that leaves the
// tree, a missing file and a file that is no module are errors of the
// command line, each said plainly.
TEST_F(HeadlessRunnerTest, NamedModuleThatCannotStartIsACommandLineError) {
    m_tree.write("usr/lib/zorvel/notes.txt", "not a module\n");
    struct Case {
        std::string module;
        std::string message;
    };
    // Both a ".." path and an absolute path count as leaving the root; a missing file and a
    // non-module file are reported apart.
    const Case cases[] = {
        {"../../etc/passwd", "--module ../../etc/passwd: the path leaves the installation root"},
        {"/etc/passwd", "--module /etc/passwd: the path leaves the installation root"},
        {"usr/lib/zorvel/missing.so", "--module usr/lib/zorvel/missing.so: no such file"},
        {"usr/lib/zorvel/notes.txt", "--module usr/lib/zorvel/notes.txt: cannot start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        Outcome outcome = runZorvel({"--root", m_tree.path().string(), "--module", c.module, "--frames", "5"},
                                    m_scratch);
        EXPECT_EQ(outcome.status, zv::exitCode(zv::ExitStatus::BadInput)) << outcome.err;
        EXPECT_NE(outcome.err.find("zorvel: " + c.message), std::string::npos) << outcome.err;
        // A named module's problem is reported as a command-line error, not with the "is not
        // installed" message used for expected modules.
        EXPECT_EQ(outcome.err.find(c.module + " is not installed"), std::string::npos) << outcome.err;
    }
}

// Modules that start no thread leave nothing running: the run says so
// plainly and goes to its end instead of ending as a deadlock.
TEST_F(HeadlessRunnerTest, RunWithoutModuleThreadsSaysNoModuleIsRunning) {
    // The module starts no thread: the run reaches its frame limit with status 0, says that no
    // module is running, never mentions a deadlock, and still writes the last frame.
    m_tree.copy(kModules / "lonely.so", "usr/lib/zorvel/lonely.so");
    std::filesystem::path last = m_scratch.path() / "last.png";
    Outcome outcome = runZorvel({"--root", m_tree.path().string(), "--module", "usr/lib/zorvel/lonely.so",
                                 "--frames", "5", "--screenshot", last.string()},
                                m_scratch);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("zorvel: no module is running"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("deadlock"), std::string::npos) << outcome.err;
    EXPECT_EQ(zv::test::readPng(last).width, 480);
}

// The session's start-up order, with stand-ins of the shell, the start menu,
// the login screen and the terminal that say what they do on stdout.
TEST(HeadlessRunnerStartupTest, TerminalStartsOnceShellAndMenuAreReady) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<const char*> missing;
        std::vector<std::string> lines;  // in this order, and no other module line
        int status = 0;
    };
    // The login screen shows before the menu is ready, and the shell opens a session for "demo"
    // after it. With --user there is no login line, and the shell's session comes before the menu.
    // Without a shell the status is 3.
    const Case cases[] = {
        {"login screen", {}, {}, {"login: shown", "menu: ready", "shell: session for demo", "terminal: started"}},
        {"--user", {"--user", "bramo"}, {}, {"shell: session for bramo", "menu: ready", "terminal: started"}},
        {"no start menu", {}, {"strovia.so"}, {"login: shown", "shell: session for demo", "terminal: started"}},
        // Without a shell every thread ends up asleep for good: a deadlock.
        {"no shell", {}, {"orvane.so", "logon.so"}, {"menu: ready", "terminal: started"}, 3},
    };
    const char* installed[][2] = {{"fakeshell.so", "orvane.so"}, {"fakemenu.so", "strovia.so"},
                                  {"fakelogin.so", "logon.so"}, {"faketerminal.so", "tellix.so"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory tree, scratch;
        tree.copy(kStagedRoot / "usr/lib/zorvel/pixmora.so", "usr/lib/zorvel/pixmora.so");
        for (const auto& [module, name] : installed)
            if (std::find(c.missing.begin(), c.missing.end(), std::string(name)) == c.missing.end())
                tree.copy(kModules / module, std::string("usr/lib/zorvel/") + name);
        std::vector<std::string> arguments = {"--root", tree.path().string(), "--frames", "120"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        Outcome outcome = runZorvel(arguments, scratch);
        ASSERT_EQ(outcome.status, c.status) << outcome.err;
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = outcome.out.find('\n', start)) != std::string::npos; start = end + 1)
            if (outcome.out.compare(start, 7, "zorvel:") != 0) lines.push_back(outcome.out.substr(start, end - start));
        EXPECT_EQ(lines, c.lines) << outcome.out;
    }
}

TEST(HeadlessRunnerProgramTest, HelpAndBadOptions) {
    TemporaryDirectory scratch;
    Outcome help = runZorvel({"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--script FILE"), std::string::npos);
    // An invalid --user value is a command-line error: status 2, with the option and value named.
    Outcome bad = runZorvel({"--user", "../root"}, scratch);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--user: \"../root\" is not a valid name"), std::string::npos) << bad.err;
}

}  // namespace
