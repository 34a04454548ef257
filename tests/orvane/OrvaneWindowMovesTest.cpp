// Moving windows and their focus with the pointer: dragging by the title bar
// and its limits, a maximised window that stays put, clicks on overlapping
// windows, and the task entries that minimise, show and focus. The owner is
// the stand-in of tests/modules/planowner.cpp; the default theme as in
// OrvaneWindowsTest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ShellSession.h"
#include "support/OrvaneFrames.h"
#include "support/PngPixels.h"

namespace {

namespace fs = std::filesystem;
using zv::test::PngPixels;
using zv::test::readPng;
using namespace zv::test::orvane;

constexpr uint32_t kRed = 0xFF0000C0, kGreen = 0xFF00C000, kBlue = 0xFFC00000;  // 0xAABBGGRR

class OrvaneWindowMovesTest : public PlanOwnerTest {
protected:
    int closeButtonState(const PngPixels& frame, int x, int y) {
        return stackedStateAt(frame, theme("close_button.png"), 3, x, y, art());
    }
};

const char kClick[] = "hold 1 cross\nwait 2\n";

// A 256 x 128 window at (108, 58): its close button at (356, 63). Dragged
// down it stops where its title bar would touch the panel (row 214: 214 + 24
// is the last row above 240); left and up it goes off the screen.
TEST_F(OrvaneWindowMovesTest, DraggingStopsAboveThePanelOnlyAndAMaximisedWindowStays) {
    plan("create Mover 256 128 0x11\nfill 0 0xFF0000C0\n");
    std::string script = "wait 5\n" + moveTo(240, 136, 150, 65) +
                         "hold 60 stick 128 255 cross\nwait 2\nscreenshot down.png\n" +
                         // The pointer went on to row 245; back onto the title bar.
                         moveTo(150, 245, 150, 220) + "hold 40 stick 0 128 cross\nwait 2\nscreenshot left.png\n" +
                         moveTo(0, 220, 100, 220) + "hold 60 stick 128 0 cross\nwait 2\nscreenshot up.png\n";
    Run run = runOnDesktop(script, "drag");
    // Down: 52 steps of 3 from row 58. Left: the pointer from 150 to 0, the
    // window along after the press's pass (-146). Up: from row 220 to 0, the
    // window along after the first pass (-216).
    EXPECT_EQ(closeButtonState(readPng(run.shots / "down.png"), 356, 214 + 5), 0);
    EXPECT_EQ(closeButtonState(readPng(run.shots / "left.png"), 356 - 146, 214 + 5), 0);
    PngPixels up = readPng(run.shots / "up.png");
    EXPECT_EQ(closeButtonState(up, 356 - 146, -2 + 5), 0);
    EXPECT_TRUE(shows(up, 0, 22, kRed)) << "the canvas, from row 22, cut at the screen's left edge";

    plan("create Big 0 0 0x111\nfill 0 0xFF0000C0\n");
    Run maximised = runOnDesktop("wait 5\n" + moveTo(240, 136, 100, 10) +
                                     "hold 20 stick 192 192 cross\nwait 2\nscreenshot still.png\n",
                                 "maximised");
    PngPixels still = readPng(maximised.shots / "still.png");
    EXPECT_EQ(closeButtonState(still, 464, 5), 0) << "the maximised window stays at (0, 0)";
    EXPECT_TRUE(shows(still, 4, 24, kRed));
}

// Window A (256 x 128, flags 0x11) lies under window B (150 x 80, flags 0x10,
// no minimise button; frame 158 x 108 at (161, 82)), which has the focus.
TEST_F(OrvaneWindowMovesTest, ClicksAndTaskEntriesMoveTheFocusAndMinimise) {
    plan("create A 256 128 0x11\ncreate B 150 80 0x10\nfill 0 0xFF0000C0\nfill 1 0xFF00C000\n");
    struct Step {
        int x, y;  // where the click is
        const char* shot;
        uint32_t atCovered;  // what (300, 170), covered by both, shows after it
        bool aShown;         // whether A shows at (120, 190), where only A lies
    };
    const Step steps[] = {
        {200, 150, "covered", kGreen, true},  // on A's part under B: B keeps the focus
        {130, 150, "uncovered", kRed, true},  // on A's own part: A comes up
        {60, 255, "minimised", kGreen, false},  // A's entry, A focused with a minimise button
        {60, 255, "shown", kRed, true},         // again: shown and focused
        {160, 255, "b-entry", kGreen, true},    // B's entry: B focused
        {160, 255, "b-again", kGreen, true},    // B has no minimise button: it stays
    };
    std::string script = "wait 5\n";
    int x = 240, y = 136;
    for (const Step& step : steps) {
        script += moveTo(x, y, step.x, step.y) + kClick + "screenshot " + step.shot + ".png\n";
        x = step.x, y = step.y;
    }
    Run run = runOnDesktop(script, "focus");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shot);
        PngPixels frame = readPng(run.shots / (std::string(step.shot) + ".png"));
        ASSERT_EQ(frame.width, 480);
        EXPECT_TRUE(shows(frame, 300, 170, step.atCovered));
        EXPECT_EQ(shows(frame, 120, 190, kRed), step.aShown);
    }
}

// Three windows: A (200 x 100, frame 208 x 128 at (136, 72)), B (120 x 160,
// frame 128 x 188 at (176, 42)) and C (160 x 60, frame 168 x 88 at (156, 92)),
// C dragged by (93, 57) to (249, 149). Once a click has moved the focus, every
// pass draws slot 0 (slot 1 while slot 0 has the focus) a second time, just
// before the focused window and so above the third one.
TEST_F(OrvaneWindowMovesTest, AfterAFocusClickTheFirstOtherWindowIsDrawnAgainJustBelowTheFocusedOne) {
    plan("create A 200 100 0x11\ncreate B 120 160 0x11\ncreate C 160 60 0x11\n"
         "fill 0 0xFF0000C0\nfill 1 0xFF00C000\nfill 2 0xFFC00000\n");
    struct Step {
        const char* shot;
        int x, y;                  // where the click is, on the window alone
        uint32_t atAB, atAC, atBC;  // what the canvases' overlaps without the third window show
    };
    const Step steps[] = {
        {"dragged", -1, -1, kGreen, kBlue, kBlue},  // C focused by creation: A, B, C in slot order
        {"focus-a", 150, 150, kRed, kRed, kGreen},  // B, C, B again, A
        {"focus-b", 200, 210, kGreen, kRed, kGreen},  // A, C, A again, B
        {"focus-c", 380, 200, kRed, kBlue, kBlue},    // A, B, A again, C
    };
    // C has the focus already: grabbing its title bar sets no focus click.
    std::string script = "wait 5\n" + moveTo(240, 136, 200, 100) +
                         "hold 1 cross\nhold 19 stick 224 224 cross\nhold 12 stick 224 128 cross\nwait 2\n";
    int x = 293, y = 157;
    for (const Step& step : steps) {
        if (step.x >= 0) {
            script += moveTo(x, y, step.x, step.y) + kClick;
            x = step.x, y = step.y;
        }
        script += "screenshot " + std::string(step.shot) + ".png\n";
    }
    Run run = runOnDesktop(script, "redrawn");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shot);
        PngPixels frame = readPng(run.shots / (std::string(step.shot) + ".png"));
        ASSERT_EQ(frame.width, 480);
        EXPECT_TRUE(shows(frame, 200, 120, step.atAB));
        EXPECT_TRUE(shows(frame, 320, 180, step.atAC));
        EXPECT_TRUE(shows(frame, 270, 215, step.atBC));
    }
}

}  // namespace
