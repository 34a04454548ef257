// The terminal module in a session, through the module harness with the
// stand-in shell and start menu: the prompt and the blinking underscore after
// the login, a console started again on a maximised and a restored window, a
// second terminal in the next slot, a fourth one refused, and a closed
// terminal freeing its slot.
//
// The stand-in shell draws a window as a 2-pixel grey border and a 14-pixel
// title bar around the content, centred on the screen; the terminal's
// 256 x 128 canvas thus starts at screen pixel (112, 78), and a maximised
// one (476 x 224) at (2, 14).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/ModuleHarness.h"
#include "harness/ReferenceScreenshot.h"
#include "platform/console/debugscreen.h"

namespace {

using zv::ExitStatus;
using zv::Frame;
using zv::test::HarnessControls;
using zv::test::HarnessRun;
using zv::test::ModuleHarnessTest;
using zv::test::ModuleRole;

constexpr uint32_t kColourBits = 0x00FFFFFF;  // the screen's alpha byte says nothing here
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;

// Where a canvas lies on the screen.
struct CanvasOnScreen {
    int left, top, width, height;
};
constexpr CanvasOnScreen kNormalCanvas = {112, 78, 256, 128};
constexpr CanvasOnScreen kMaximisedCanvas = {2, 14, 476, 224};

const std::string kPrompt = "zorvel@bramo>";
constexpr int kCursorColumn = 13;  // the cell after the prompt

// Whether text cell (column, row) of the canvas shows `code` in white on
// black: its 7 columns (the eighth is the next cell's first) by 8 rows.
bool cellShows(const Frame& frame, const CanvasOnScreen& canvas, int column, int row, uint8_t code) {
    const uint8_t* glyph = &kBitmapFont8x8[code * 8];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 7; ++c) {
            uint32_t expected = glyph[r] & (0x80 >> c) ? kWhite : kBlack;
            if ((frame.at(canvas.left + 7 * column + c, canvas.top + 8 * row + r) & kColourBits) != expected)
                return false;
        }
    return true;
}

bool promptShows(const Frame& frame, const CanvasOnScreen& canvas) {
    for (size_t i = 0; i < kPrompt.size(); ++i)
        if (!cellShows(frame, canvas, int(i), 0, uint8_t(kPrompt[i]))) return false;
    return true;
}

// Every canvas pixel outside the top text row is black: a cleared canvas
// with nothing but the prompt and the cursor.
bool clearedBelowTheFirstRow(const Frame& frame, const CanvasOnScreen& canvas) {
    for (int y = 8; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if ((frame.at(canvas.left + x, canvas.top + y) & kColourBits) != kBlack) return false;
    return true;
}

int callsStartingWith(const HarnessRun& run, const std::string& start) {
    return int(std::count_if(run.orvaneCalls.begin(), run.orvaneCalls.end(),
                             [&](const std::string& call) { return call.rfind(start, 0) == 0; }));
}

class TellixTest : public ModuleHarnessTest {
protected:
    // The stand-in shell and start menu, the built terminal in its role, and
    // bramo logged in as --user does.
    void SetUp() override {
        harness.install(ModuleRole::Shell, zv::test::orvaneStandIn());
        harness.install(ModuleRole::StartMenu, zv::test::stroviaStandIn());
        harness.install(ModuleRole::Terminal, zv::test::builtModule("tellix.so"));
        harness.logIn("bramo");
        harness.atFrame(1, [](HarnessControls& controls) { controls.setMenuOpen(false); });
    }
};

// The pointer goes to the screen's bottom-right corner, off the windows.
const std::string kPointerAside = "hold 80 stick 255 255\n";

TEST_F(TellixTest, AfterTheLoginThePromptAndABlinkingUnderscore) {
    // Twelve frames are 200 ms: the underscore's phases alternate.
    HarnessRun run = harness.run(kPointerAside + R"(
        wait 22
        screenshot shown.png
        wait 12
        screenshot hidden.png
        wait 12
        screenshot shown-again.png
    )");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    const Frame& shown = run.screenshot("shown.png");
    const Frame& hidden = run.screenshot("hidden.png");
    for (const char* name : {"shown.png", "hidden.png", "shown-again.png"}) {
        EXPECT_TRUE(promptShows(run.screenshot(name), kNormalCanvas)) << name;
        EXPECT_TRUE(clearedBelowTheFirstRow(run.screenshot(name), kNormalCanvas)) << name;
    }
    EXPECT_TRUE(cellShows(shown, kNormalCanvas, kCursorColumn, 0, '_'));
    EXPECT_TRUE(cellShows(hidden, kNormalCanvas, kCursorColumn, 0, ' '));
    EXPECT_TRUE(cellShows(run.screenshot("shown-again.png"), kNormalCanvas, kCursorColumn, 0, '_'));
    EXPECT_FRAME_MATCHES_REFERENCE(shown, "tellix/prompt");
    EXPECT_TRUE(run.orvaneCalled("ovCreateWindow(4, \"Terminal\", 256, 128, 0x11) -> 0"))
        << ::testing::PrintToString(run.orvaneCalls);
    EXPECT_TRUE(run.orvaneCalled("ovGetUserName() -> \"bramo\""));
}

TEST_F(TellixTest, MaximiseAndRestoreStartTheConsoleAgainOnTheNewCanvas) {
    harness.atFrame(100, [](HarnessControls& controls) { controls.pressMaximize(0); });
    harness.atFrame(140, [](HarnessControls& controls) { controls.pressMaximize(0); });
    HarnessRun run = harness.run(kPointerAside + R"(
        wait 50
        screenshot maximised.png
        wait 40
        screenshot restored.png
    )");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    const Frame& maximised = run.screenshot("maximised.png");
    const Frame& restored = run.screenshot("restored.png");
    EXPECT_TRUE(promptShows(maximised, kMaximisedCanvas));
    EXPECT_TRUE(clearedBelowTheFirstRow(maximised, kMaximisedCanvas));
    EXPECT_TRUE(promptShows(restored, kNormalCanvas));
    EXPECT_TRUE(clearedBelowTheFirstRow(restored, kNormalCanvas));
    EXPECT_FRAME_MATCHES_REFERENCE(maximised, "tellix/maximised");
    EXPECT_FRAME_MATCHES_REFERENCE(restored, "tellix/restored");
    // Each rebuild is taken once, and the canvas taken again after it.
    EXPECT_EQ(callsStartingWith(run, "ovTakeRebuiltFlag(0) -> 1"), 2);
    EXPECT_EQ(callsStartingWith(run, "ovGetWindowCanvas(0) -> canvas"), 3);
}

// Whatever became of each terminal's ovCreateWindow: the indexes, in order.
std::vector<std::string> windowResults(const HarnessRun& run) {
    std::vector<std::string> results;
    for (const std::string& call : run.orvaneCalls)
        if (call.rfind("ovCreateWindow(", 0) == 0) results.push_back(call.substr(call.rfind("-> ") + 3));
    return results;
}

// tests/modules/launcher.cpp launches the terminal three seconds into the
// session (frame 180), with the call of the start menu's "Terminal" favourite.
TEST_F(TellixTest, ASecondTerminalTakesTheNextSlotWithItsOwnConsole) {
    harness.startAfterLogin(zv::test::testModule("launcher.so"));
    HarnessRun run = harness.run(kPointerAside + R"(
        wait 140
        screenshot second.png
    )");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_EQ(windowResults(run), (std::vector<std::string>{"0", "1"})) << ::testing::PrintToString(run.orvaneCalls);
    // The stand-in centres both windows: the second lies on the first and
    // shows its own prompt, its own console started on its own canvas.
    EXPECT_TRUE(promptShows(run.screenshot("second.png"), kNormalCanvas));
    EXPECT_GE(callsStartingWith(run, "ovTakeRebuiltFlag(1) -> 0"), 1);
    EXPECT_EQ(callsStartingWith(run, "ovGetWindowCanvas(1) -> canvas"), 1);
}

TEST_F(TellixTest, AFourthTerminalIsRefusedWithAMessageAndEnds) {
    harness.startAfterLogin(zv::test::builtModule("tellix.so"));
    harness.startAfterLogin(zv::test::builtModule("tellix.so"));
    harness.startAfterLogin(zv::test::testModule("launcher.so"));
    HarnessRun run = harness.run(kPointerAside + "wait 140\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_EQ(windowResults(run), (std::vector<std::string>{"0", "1", "2", "-1"}))
        << ::testing::PrintToString(run.orvaneCalls);
    EXPECT_NE(run.err.find("tellix: no free window slot (the shell keeps three windows); this terminal ends\n"),
              std::string::npos)
        << run.err;
    for (const std::string& call : run.orvaneCalls) EXPECT_EQ(call.find("(-1)"), std::string::npos) << call;
}

// Three terminals; the middle one's close button at frame 120; at frame 180
// the launcher's terminal finds that slot free.
TEST_F(TellixTest, ClosingATerminalFreesItsSlotForAnother) {
    harness.startAfterLogin(zv::test::builtModule("tellix.so"));
    harness.startAfterLogin(zv::test::builtModule("tellix.so"));
    harness.startAfterLogin(zv::test::testModule("launcher.so"));
    harness.atFrame(120, [](HarnessControls& controls) { controls.requestClose(1); });
    HarnessRun run = harness.run(kPointerAside + "wait 140\n");
    ASSERT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_EQ(windowResults(run), (std::vector<std::string>{"0", "1", "2", "1"}))
        << ::testing::PrintToString(run.orvaneCalls);
    // The closed terminal destroyed its window and ended: nothing asked about
    // slot 1 between the destruction and the new terminal's window.
    auto destroyed = std::find(run.orvaneCalls.begin(), run.orvaneCalls.end(), "ovDestroyWindow(1)");
    ASSERT_NE(destroyed, run.orvaneCalls.end());
    EXPECT_EQ(*std::prev(destroyed), "ovTakeCloseRequest(1) -> 1");
    for (auto call = std::next(destroyed); call != run.orvaneCalls.end(); ++call) {
        if (call->rfind("ovCreateWindow(", 0) == 0) break;
        EXPECT_EQ(call->find("(1)"), std::string::npos) << *call;
    }
    EXPECT_TRUE(run.err.find("no free window slot") == std::string::npos) << run.err;
}

}  // namespace
