// The login screen module run through the module harness with the stand-in
// shell, which records the session it is given: what the first frame shows,
// where the pointer's hit areas end, the fields typed through the on-screen
// keyboard, logins that succeed and fail, missing files, and the README's
// login example. A recording's replay runs the zorvel program itself, which
// records.
#include <crypt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/ModuleHarness.h"
#include "harness/ReferenceScreenshot.h"
#include "platform/BitmapFont8x8.h"
#include "platform/Display.h"
#include "support/HeadlessProgram.h"
#include "support/PngPixels.h"
#include "support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using zv::ExitStatus;
using zv::Frame;
using zv::test::HarnessRun;
using zv::test::ModuleRole;
using zv::test::PngPixels;
using zv::test::TemporaryDirectory;

const fs::path kProgram = ZORVEL_PROGRAM;
const fs::path kStagedRoot = ZORVEL_STAGED_ROOT;

// The screen's layout, as the login screen draws it.
struct Point {
    int x, y;
};
constexpr Point kPointerStart = {240, 136};
constexpr Point kUserNameText = {132, 105};
constexpr Point kPasswordText = {132, 165};
constexpr Point kUserNameFrame = {128, 100};
constexpr Point kPasswordFrame = {128, 160};
constexpr Point kOkButton = {312, 123};
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kStandInDesktopColour = 0xFF705030;  // tests/standins/orvane.cpp
constexpr int kWidth = 480;
constexpr int kHeight = 272;

// The display shows no alpha: colours are compared by red, green and blue.
bool sameColour(uint32_t a, uint32_t b) { return ((a ^ b) & 0x00FFFFFF) == 0; }

// A screenshot file as a frame, to read it like the harness's frames.
Frame frameOf(const PngPixels& png) {
    Frame frame;
    if (png.width == kWidth && png.height == kHeight) frame.pixels = png.pixels;
    return frame;
}
// The failure line lies in these rows under the password field, in a soft red
// that nothing else there has.
constexpr int kFailureTop = 180;
constexpr int kFailureBottom = 200;

// The text printed in 8 x 8 bitmap cells from (x, y) in `colour`: each cell
// is read back as the printable character whose glyph sets exactly the
// pixels of that colour, up to the first cell that holds none.
std::string bitmapTextAt(const Frame& frame, Point at, uint32_t colour = kBlack) {
    std::string text;
    for (int x = at.x; x + 8 <= kWidth; x += 8) {
        uint8_t rows[8] = {};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (sameColour(frame.at(x + c, at.y + r), colour)) rows[r] |= uint8_t(0x80 >> c);
        if (std::all_of(std::begin(rows), std::end(rows), [](uint8_t row) { return row == 0; })) break;
        char found = '?';
        for (int code = 0x21; code < 0x7F; ++code)
            if (std::equal(std::begin(rows), std::end(rows), &kBitmapFont8x8[code * 8])) found = char(code);
        text += found;
    }
    return text;
}

// The arrow's top-left corner is at `at`: every fully opaque pixel of the
// arrow that lies on the screen shows there, and at least one does.
bool arrowIsAt(const Frame& frame, Point at) {
    static const PngPixels arrow = zv::test::readPng(kStagedRoot / "skin/cursors/default/arrow.png");
    int seen = 0;
    for (int y = 0; y < arrow.height; ++y)
        for (int x = 0; x < arrow.width; ++x) {
            int column = at.x + x, row = at.y + y;
            if (arrow.at(x, y) >> 24 != 0xFF || column >= kWidth || row >= kHeight) continue;
            if (!sameColour(frame.at(column, row), arrow.at(x, y))) return false;
            ++seen;
        }
    return seen > 0;
}

// Pixels that differ between two frames, outside the arrow at `pointer`.
int differentPixels(const Frame& a, const Frame& b, Point pointer, Point from = {0, 0},
                    Point to = {480, 272}) {
    static const PngPixels arrow = zv::test::readPng(kStagedRoot / "skin/cursors/default/arrow.png");
    int count = 0;
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x) {
            bool underArrow = x >= pointer.x && x < pointer.x + arrow.width && y >= pointer.y &&
                              y < pointer.y + arrow.height;
            count += !underArrow && !sameColour(a.at(x, y), b.at(x, y));
        }
    return count;
}

int failureLinePixels(const Frame& frame) {
    int count = 0;
    for (int y = kFailureTop; y < kFailureBottom; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t pixel = frame.at(x, y);
            int red = pixel & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel >> 16 & 0xFF;
            count += red > 160 && green < red - 60 && blue < red - 60;
        }
    return count;
}

int pixelsOfColour(const Frame& frame, uint32_t colour, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kWidth; ++x) count += sameColour(frame.at(x, y), colour);
    return count;
}

// The stick value that moves the pointer by `step` in one sample.
int stickFor(int step) {
    switch (step) {
    case -4: return 0;
    case -3: return 32;
    case -2: return 64;
    case 1: return 160;
    case 2: return 192;
    case 3: return 224;
    default: return 128;
    }
}

// The steps that add up to `distance`: +3 at most, -4 at least, and no -1.
std::vector<int> stepsFor(int distance) {
    std::vector<int> steps;
    while (distance != 0) {
        int step = distance >= 3 ? 3 : distance > 0 ? distance : distance <= -4 ? -4 : distance == -1 ? 1 : distance;
        steps.push_back(step);
        distance -= step;
    }
    return steps;
}

// Script lines that move the pointer by exactly (dx, dy). The login screen
// reads every second sample (it waits for a vertical blank after each
// frame), so each step is held for two frames.
std::string moveBy(int dx, int dy) {
    std::vector<int> across = stepsFor(dx), down = stepsFor(dy);
    std::string lines;
    for (size_t i = 0; i < std::max(across.size(), down.size()); ++i) {
        int x = i < across.size() ? stickFor(across[i]) : 128, y = i < down.size() ? stickFor(down[i]) : 128;
        lines += "hold 2 stick " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    return lines;
}

// Where the pointer is, and what Cross does there.
enum class Area { None, UserNameField, PasswordField, OkButton };

// A script that walks the pointer between the fields and OK, keeping track
// of where it is.
class LoginScript {
public:
    LoginScript() : m_text("wait 6\n") {}

    LoginScript& moveTo(Point target) {
        m_text += moveBy(target.x - m_pointer.x, target.y - m_pointer.y);
        m_pointer = target;
        return *this;
    }
    // Cross over the field, with the keyboard's answer queued first.
    LoginScript& answer(Area field, const std::string& keyboardLine) {
        moveTo(field == Area::UserNameField ? kInUserNameField : kInPasswordField);
        return line(keyboardLine).line("hold 2 cross").line("wait 8");
    }
    LoginScript& type(Area field, const std::string& text) { return answer(field, "keyboard accept \"" + text + "\""); }
    LoginScript& pressOk() { return moveTo(kOnOk).line("hold 2 cross").line("wait 8"); }
    LoginScript& screenshot(const std::string& name) { return line("screenshot " + name); }
    LoginScript& line(const std::string& text) {
        m_text += text + "\n";
        return *this;
    }
    const std::string& text() const { return m_text; }

    static constexpr Point kInUserNameField = {210, 110};
    static constexpr Point kInPasswordField = {210, 170};
    static constexpr Point kOnOk = {330, 136};

private:
    std::string m_text;
    Point m_pointer = kPointerStart;
};

// A hash as zorvel-passwd writes it.
std::string hashOf(const char* password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) return {};
    crypt_data data{};
    const char* hash = crypt_r(password, salt, &data);
    return hash ? hash : "";
}

// The login screen and the stand-in shell on the staged tree.
class LogonScreenTest : public zv::test::ModuleHarnessTest {
protected:
    void SetUp() override {
        harness.install(ModuleRole::Shell, zv::test::orvaneStandIn());
        harness.install(ModuleRole::Login, zv::test::builtModule("logon.so"));
    }

    HarnessRun run(const std::string& script) {
        HarnessRun result = harness.run(script);
        EXPECT_EQ(result.status, ExitStatus::Success) << result.err;
        return result;
    }
};

bool loggedIn(const HarnessRun& run, const std::string& user) {
    return run.orvaneCalled("ovBeginSession(\"" + user + "\")");
}
bool anyoneLoggedIn(const HarnessRun& run) {
    return std::any_of(run.orvaneCalls.begin(), run.orvaneCalls.end(),
                       [](const std::string& call) { return call.rfind("ovBeginSession(", 0) == 0; });
}

TEST_F(LogonScreenTest, FirstFrameShowsThePrefilledFieldsLabelsAndPointer) {
    HarnessRun result = run("wait 6\nscreenshot first.png\n");
    const Frame& first = result.screenshot("first.png");
    EXPECT_EQ(bitmapTextAt(first, kUserNameText), "bramo");
    EXPECT_EQ(bitmapTextAt(first, kPasswordText), "*****") << "one * per character, never the password";
    EXPECT_TRUE(arrowIsAt(first, kPointerStart));
    // The whole picture: skin, labels from the labels file, frames, texts.
    EXPECT_FRAME_MATCHES_REFERENCE(first, "logon/first-frame");
    EXPECT_FALSE(anyoneLoggedIn(result));
}

TEST_F(LogonScreenTest, StickStepsAndClamps) {
    // Each hold of two frames is one sample the screen reads.
    std::string script =
        "wait 6\n"
        "hold 20 stick 96 150         # the dead zone's ends: no move\n"
        "screenshot rest.png\n"
        "hold 20 stick 160 95         # +1 across, -2 down: ten samples\n"
        "screenshot steps.png\n"
        "hold 300 stick 255 255       # +3 a sample, to the far edges\n"
        "hold 20 stick 0 0            # and ten samples of -4 back\n"
        "screenshot far.png\n"
        "hold 300 stick 0 0           # -4 a sample, to the near edges\n"
        "screenshot near.png\n";
    HarnessRun result = run(script);
    EXPECT_TRUE(arrowIsAt(result.screenshot("rest.png"), kPointerStart));
    EXPECT_TRUE(arrowIsAt(result.screenshot("steps.png"), {kPointerStart.x + 10, kPointerStart.y - 20}));
    EXPECT_TRUE(arrowIsAt(result.screenshot("far.png"), {478 - 40, 270 - 40})) << "stopped at (478, 270)";
    EXPECT_TRUE(arrowIsAt(result.screenshot("near.png"), {0, 0}));
}

TEST_F(LogonScreenTest, TypedUserAndPasswordLogIn) {
    harness.writeFile("home/alice/code.pass", hashOf("s3cret") + "\n");
    LoginScript script;
    script.type(Area::UserNameField, "alice").type(Area::PasswordField, "s3cret").screenshot("typed.png");
    script.pressOk().line("wait 40").screenshot("after.png").line("wait 1").screenshot("next.png");
    HarnessRun result = run(script.text());
    const Frame& typed = result.screenshot("typed.png");
    EXPECT_EQ(bitmapTextAt(typed, kUserNameText), "alice");
    EXPECT_EQ(bitmapTextAt(typed, kPasswordText), "******");
    EXPECT_TRUE(loggedIn(result, "alice")) << result.err;
    // The stand-in shell's desktop fills the place of the login card on two
    // frames in a row: had the login thread gone on, one of them would show
    // its skin again.
    for (const char* shot : {"after.png", "next.png"})
        EXPECT_TRUE(sameColour(result.screenshot(shot).at(240, 60), kStandInDesktopColour)) << shot;
}

TEST_F(LogonScreenTest, RefusedLoginsShowTheFailureLineUntilTheNextEdit) {
    struct Case {
        const char* name;
        const char* userName;     // typed unless null (the pre-filled "bramo" stays)
        const char* password;     // the same
        const char* passwordFile; // written for the user unless null
        const char* message;      // in zorvel's output, naming the file or value
    };
    const Case cases[] = {
        {"wrong password", nullptr, "bramo!", nullptr, ""},
        {"missing code.pass", "carol", "bramo", nullptr, "home/carol/code.pass"},
        {"refused user name", "../x", "bramo", nullptr, "\"../x\" is not a user name"},
        {"empty password file", "dave", "bramo", "", "home/dave/code.pass: holds no password hash"},
        {"malformed password file", "erin", "bramo", "bramo\n", "home/erin/code.pass: does not hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.passwordFile) harness.writeFile(std::string("home/") + c.userName + "/code.pass", c.passwordFile);
        LoginScript script;
        if (c.userName) script.type(Area::UserNameField, c.userName);
        if (c.password) script.type(Area::PasswordField, c.password);
        script.screenshot("before.png").pressOk().screenshot("refused.png");
        script.type(Area::PasswordField, "again").screenshot("edited.png");
        HarnessRun result = run(script.text());
        EXPECT_FALSE(anyoneLoggedIn(result)) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("bramo!"), std::string::npos) << "the typed password is never shown";
        EXPECT_EQ(failureLinePixels(result.screenshot("before.png")), 0);
        const Frame& refused = result.screenshot("refused.png");
        EXPECT_GT(failureLinePixels(refused), 50) << "the failure line";
        EXPECT_EQ(bitmapTextAt(refused, kUserNameText), c.userName ? c.userName : "bramo") << "the fields stay";
        if (&c == cases) {
            EXPECT_FRAME_MATCHES_REFERENCE(refused, "logon/refused");
        }
        EXPECT_EQ(failureLinePixels(result.screenshot("edited.png")), 0)
            << "gone after the next edit";
    }
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(LogonScreenTest, HeldCrossOnOkChecksTheSameFieldsOnce) {
    // Each check of this malformed file says so once; a held Cross would
    // otherwise check, and hash, on every frame.
    harness.writeFile("home/bramo/code.pass", "bramo\n");
    LoginScript script;
    script.moveTo(LoginScript::kOnOk).line("hold 60 cross").line("wait 4").screenshot("held.png");
    script.type(Area::PasswordField, "other").pressOk();
    HarnessRun result = run(script.text());
    EXPECT_EQ(occurrences(result.err, "home/bramo/code.pass: does not hold"), 2) << result.err;
    EXPECT_GT(failureLinePixels(result.screenshot("held.png")), 10);
    EXPECT_FALSE(anyoneLoggedIn(result));
}

TEST_F(LogonScreenTest, EmptyPasswordFileRefusesAnEmptyPassword) {
    // The pre-filled password can be empty; an empty token used to accept it.
    harness.writeFile("usr/share/logon/defaults", "user = dave\npassword =\n");
    harness.writeFile("home/dave/code.pass", "");
    LoginScript script;
    script.screenshot("first.png").pressOk().screenshot("refused.png");
    HarnessRun result = run(script.text());
    EXPECT_EQ(bitmapTextAt(result.screenshot("first.png"), kUserNameText), "dave");
    EXPECT_EQ(bitmapTextAt(result.screenshot("first.png"), kPasswordText), "");
    EXPECT_FALSE(anyoneLoggedIn(result)) << result.err;
    EXPECT_GT(failureLinePixels(result.screenshot("refused.png")), 50);
}

TEST_F(LogonScreenTest, CancelledOrEmptyKeyboardKeepsTheField) {
    LoginScript script;
    script.type(Area::UserNameField, "alice").answer(Area::UserNameField, "keyboard cancel").screenshot("cancel.png");
    script.type(Area::UserNameField, "").screenshot("empty.png");
    script.type(Area::PasswordField, "abc").answer(Area::PasswordField, "keyboard cancel").screenshot("password.png");
    HarnessRun result = run(script.text());
    EXPECT_EQ(bitmapTextAt(result.screenshot("cancel.png"), kUserNameText), "alice");
    EXPECT_EQ(bitmapTextAt(result.screenshot("empty.png"), kUserNameText), "alice");
    EXPECT_EQ(bitmapTextAt(result.screenshot("password.png"), kPasswordText), "***");
}

TEST_F(LogonScreenTest, LongTextIsCutToTheFieldAndShownInsideItsFrame) {
    std::string longName(40, 'n');
    LoginScript script;
    script.type(Area::UserNameField, longName).type(Area::PasswordField, std::string(40, 'p')).screenshot("long.png");
    // The 31 characters the field keeps are what logs in; the frame shows 21.
    harness.writeFile("home/" + std::string(31, 'n') + "/code.pass", hashOf(std::string(31, 'p').c_str()) + "\n");
    script.pressOk().line("wait 30");
    HarnessRun result = run(script.text());
    const Frame& frame = result.screenshot("long.png");
    EXPECT_EQ(bitmapTextAt(frame, kUserNameText), std::string(21, 'n'));
    EXPECT_EQ(bitmapTextAt(frame, kPasswordText), std::string(21, '*'));
    EXPECT_TRUE(loggedIn(result, std::string(31, 'n'))) << result.err;
}

TEST_F(LogonScreenTest, KeyboardShowsOneStarPerPasswordCharacter) {
    // Two texts typed into the open keyboard give the same picture for the
    // password and different ones for the user name.
    LoginScript script;
    for (Area field : {Area::UserNameField, Area::PasswordField}) {
        std::string name = field == Area::UserNameField ? "user" : "password";
        script.answer(field, "").screenshot(name + "-empty.png").line("keyboard cancel").line("wait 8");
        for (const char* text : {"abc", "xyz"}) {
            script.answer(field, std::string("keyboard type \"") + text + "\"").screenshot(name + "-" + text + ".png");
            script.line("keyboard cancel").line("wait 8");
        }
    }
    HarnessRun result = run(script.text());
    Point nowhere = {480, 272};
    EXPECT_GT(differentPixels(result.screenshot("user-abc.png"), result.screenshot("user-xyz.png"), nowhere), 0);
    EXPECT_GT(differentPixels(result.screenshot("password-abc.png"), result.screenshot("password-empty.png"), nowhere), 0)
        << "the stars show";
    EXPECT_EQ(differentPixels(result.screenshot("password-abc.png"), result.screenshot("password-xyz.png"), nowhere), 0)
        << "nothing of the password shows";
}

TEST_F(LogonScreenTest, HeldCrossDoesNotReopenTheKeyboardButANewPressDoes) {
    // The keyboard returns only once Cross is up, so a held Cross cannot
    // reopen it; on the console it would open again at once.
    LoginScript script;
    script.moveTo(LoginScript::kInUserNameField).line("keyboard accept \"alice\"").line("hold 60 cross");
    script.line("wait 30").screenshot("released.png").line("wait 30").screenshot("later.png");
    script.line("keyboard accept \"bob\"").line("hold 2 cross").line("wait 8").screenshot("again.png");
    HarnessRun result = run(script.text());
    const Frame& released = result.screenshot("released.png");
    const Frame& later = result.screenshot("later.png");
    EXPECT_EQ(bitmapTextAt(released, kUserNameText), "alice");
    EXPECT_EQ(differentPixels(released, later, LoginScript::kInUserNameField), 0) << "no keyboard opened again";
    EXPECT_EQ(bitmapTextAt(result.screenshot("again.png"), kUserNameText), "bob");
}

TEST_F(LogonScreenTest, RecordedLoginReplaysToTheSameFrames) {
    harness.writeFile("home/alice/code.pass", hashOf("s3cret") + "\n");
    LoginScript script;
    script.type(Area::UserNameField, "alice").type(Area::PasswordField, "wrong").pressOk().line("wait 10");
    // zorvel records; the harness's tree has the login screen and the
    // stand-in shell installed.
    TemporaryDirectory scratch;
    fs::path scriptFile = scratch.write("live.script", script.text());
    fs::path recording = scratch.path() / "login.script", liveEnd = scratch.path() / "live.png";
    fs::path log = scratch.path() / "live.log";
    int status = zv::test::runWithoutDisplay(kProgram,
                                             {"--root", harness.root().string(), "--script", scriptFile.string(),
                                              "--record", recording.string(), "--screenshot", liveEnd.string()},
                                             log, log);
    ASSERT_EQ(status, 0) << zv::test::fileBytes(log);
    std::string recorded = zv::test::fileBytes(recording);
    ASSERT_FALSE(recorded.empty()) << zv::test::fileBytes(log);
    // FIXME: the recording keeps the typed password so that it replays; the
    // file's owner-only mode and zorvel's note about masked text in it are the
    // host's work still to come, and are to be checked here once they are in.
    HarnessRun replay = run(recorded);
    EXPECT_EQ(differentPixels(replay.lastFrame, frameOf(zv::test::readPng(liveEnd)), {kWidth, kHeight}), 0)
        << "the replay ends on the same frame";
    EXPECT_EQ(bitmapTextAt(replay.lastFrame, kUserNameText), "alice");
    EXPECT_EQ(bitmapTextAt(replay.lastFrame, kPasswordText), "*****");
    EXPECT_GT(failureLinePixels(replay.lastFrame), 10);
    EXPECT_FALSE(anyoneLoggedIn(replay));
}

TEST_F(LogonScreenTest, MissingSkinFilesLabelsAndFontsNeverCrash) {
    struct Case {
        const char* name;
        std::vector<const char*> removed;
        bool loginWorks;  // the password file is there
    };
    const Case cases[] = {
        {"frames, button, skin font and labels", {"skin/logon/default/box.png", "skin/logon/default/box_1.png",
          "skin/logon/default/button_ok.png", "skin/logon/default/font.ttf", "usr/share/logon/config-en"}, true},
        {"every font and the password file", {"skin/logon/default/font.ttf", "usr/share/fonts/default.ttf",
          "home/bramo/code.pass"}, false},
        {"the background", {"skin/logon/default/background.png"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zv::test::ModuleHarness fresh;  // a tree of its own for each case
        fresh.install(ModuleRole::Shell, zv::test::orvaneStandIn());
        fresh.install(ModuleRole::Login, zv::test::builtModule("logon.so"));
        for (const char* file : c.removed) fresh.removeFile(file);
        LoginScript script;
        script.screenshot("first.png").pressOk().line("wait 30");
        HarnessRun result = fresh.run(script.text());
        ASSERT_EQ(result.status, ExitStatus::Success) << result.err;
        for (const char* file : c.removed) EXPECT_NE(result.err.find(file), std::string::npos) << file << " named";
        EXPECT_EQ(loggedIn(result, "bramo"), c.loginWorks) << result.err;
        if (!c.loginWorks) {
            const Frame& end = result.lastFrame;
            EXPECT_EQ(bitmapTextAt(end, kUserNameText), "bramo");
            EXPECT_GT(failureLinePixels(end), 10) << "in bitmap text";
        }
    }
}

TEST_F(LogonScreenTest, WithoutItsBackgroundTheFormShowsOnBlack) {
    harness.removeFile("skin/logon/default/background.png");
    HarnessRun result = run("wait 6\nscreenshot first.png\nhold 20 stick 255 128\nscreenshot moved.png\n");
    const Frame& first = result.screenshot("first.png");
    const Frame& moved = result.screenshot("moved.png");
    EXPECT_EQ(bitmapTextAt(first, kUserNameText), "bramo");
    EXPECT_EQ(bitmapTextAt(first, kPasswordText), "*****");
    EXPECT_GT(pixelsOfColour(first, 0xFFFFFFFF, 80, 96), 10) << "the user-name label in white";
    EXPECT_EQ(first.at(400, 250), kBlack);
    EXPECT_FALSE(arrowIsAt(moved, kPointerStart)) << "no trail where the pointer was";
    EXPECT_EQ(moved.at(kPointerStart.x + 2, kPointerStart.y + 6), kBlack);
}

// The README's example script, from its first line to the end of its block.
std::string readmeLoginExample() {
    std::string readme = zv::test::fileBytes(ZORVEL_README);
    size_t start = readme.find("# Log in as bramo");
    if (start == std::string::npos) return {};
    return readme.substr(start, readme.find("```", start) - start);
}

TEST_F(LogonScreenTest, ReadmeLoginExampleLogsBramoIn) {
    std::string example = readmeLoginExample();
    ASSERT_FALSE(example.empty()) << "the README's login example is gone";
    HarnessRun result = run(example);
    EXPECT_TRUE(loggedIn(result, "bramo")) << result.err;
}

TEST_F(LogonScreenTest, HitAreasEndWhereTheirComparisonsSay) {
    // The fields are box.png's 176 x 18 at (128, 100) and (128, 160), edges
    // excluded; OK is 313..344 x 124..148, edges included.
    struct Case {
        Point pointer;
        Area area;
    };
    const Case cases[] = {
        {{128, 108}, Area::None},         {{129, 108}, Area::UserNameField}, {{303, 108}, Area::UserNameField},
        {{304, 108}, Area::None},         {{200, 100}, Area::None},          {{200, 101}, Area::UserNameField},
        {{200, 117}, Area::UserNameField}, {{200, 118}, Area::None},         {{129, 161}, Area::PasswordField},
        {{128, 168}, Area::None},         {{200, 160}, Area::None},          {{303, 177}, Area::PasswordField},
        {{200, 178}, Area::None},         {{312, 136}, Area::None},          {{313, 136}, Area::OkButton},
        {{344, 136}, Area::OkButton},     {{345, 136}, Area::None},          {{330, 123}, Area::None},
        {{330, 124}, Area::OkButton},     {{330, 148}, Area::OkButton},      {{330, 149}, Area::None},
    };
    // Over a field, Cross opens the keyboard (cancelled at once); elsewhere it
    // does nothing, and OK shows its lit button without Cross. The password
    // file is gone, so a press on OK could never log anyone in.
    harness.removeFile("home/bramo/code.pass");
    std::string script = "wait 6\n";
    Point at = kPointerStart;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::string n = std::to_string(i);
        script += moveBy(c.pointer.x - at.x, c.pointer.y - at.y) + "screenshot at" + n + ".png\n";
        at = c.pointer;
        if (c.area == Area::OkButton) continue;
        script += "hold 4 cross\nscreenshot held" + n + ".png\n";
        script += c.area == Area::None ? "wait 2\n" : "keyboard cancel\nwait 8\n";
    }
    HarnessRun result = run(script);
    Frame background = frameOf(zv::test::readPng(kStagedRoot / "skin/logon/default/background.png"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::string n = std::to_string(i);
        SCOPED_TRACE("pointer at " + std::to_string(c.pointer.x) + ", " + std::to_string(c.pointer.y));
        const Frame& atFrame = result.screenshot("at" + n + ".png");
        ASSERT_TRUE(arrowIsAt(atFrame, c.pointer));
        int litPixels = differentPixels(atFrame, background, c.pointer, kOkButton, {kOkButton.x + 33, kOkButton.y + 26});
        EXPECT_EQ(litPixels > 0, c.area == Area::OkButton) << "the lit OK button";
        if (c.area == Area::OkButton) continue;
        int keyboardPixels = differentPixels(result.screenshot("held" + n + ".png"), atFrame, c.pointer);
        EXPECT_EQ(keyboardPixels > 20000, c.area != Area::None) << keyboardPixels << " pixels changed under Cross";
    }
    EXPECT_FALSE(anyoneLoggedIn(result));
}

}  // namespace
