// Windows on the desktop, with a stand-in owner module (tests/modules/
// planowner.cpp) that follows a plan and says what the shell answered. The
// default theme: corners and edges 4 pixels, top 24, buttons 14 x 42, the task
// entry's bar 100 x 56, the panel's bar 32. A 256 x 128 window with flags 0x11
// has a frame of 264 x 156 at (108, 58) and its canvas at (112, 82).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ShellSession.h"
#include "support/OrvaneFrames.h"
#include "support/PngPixels.h"

namespace {

namespace fs = std::filesystem;
using zv::test::PngPixels;
using zv::test::readPng;
using namespace zv::test::orvane;

constexpr uint32_t kPaint = 0xFF603010;  // the owner's fill, 0xAABBGGRR
constexpr uint32_t kOtherPaint = 0xFF00C000;  // a second window's fill

// Where the default theme puts a normal 256 x 128 window and its parts.
constexpr int kFrameX = 108, kFrameY = 58, kFrameWidth = 264, kFrameHeight = 156;
constexpr int kCanvasX = 112, kCanvasY = 82, kCanvasWidth = 256, kCanvasHeight = 128;
constexpr int kButtonRow = 63, kCloseColumn = 356, kMaximizeColumn = 340, kMinimizeColumn = 324;
constexpr int kTaskEntryX = 36, kTaskEntryY = 242;

bool bright(uint32_t pixel) { return (pixel & 0xFF) > 0xC0 && (pixel >> 8 & 0xFF) > 0xC0 && (pixel >> 16 & 0xFF) > 0xC0; }

class OrvaneWindowsTest : public PlanOwnerTest {
protected:
    // The owner's canvas fills exactly the content area of a normal window.
    void expectPaintedCanvasAt(const PngPixels& frame, int x, int y, int width, int height) {
        EXPECT_TRUE(shows(frame, x, y, kPaint));
        EXPECT_TRUE(shows(frame, x + width - 1, y + height - 1, kPaint));
        EXPECT_FALSE(shows(frame, x - 1, y, kPaint));
        EXPECT_FALSE(shows(frame, x + width, y, kPaint));
        EXPECT_FALSE(shows(frame, x, y - 1, kPaint));
        EXPECT_FALSE(shows(frame, x, y + height, kPaint));
    }
};

std::string waitFrames(int frames) { return "wait " + std::to_string(frames) + "\n"; }

// The owner asks before the theme is loaded (it starts with the session);
// its call returns once the desktop is set up and the window exists.
TEST_F(OrvaneWindowsTest, WindowShowsItsFrameCanvasButtonsAndTaskEntry) {
    plan("create Terminal 256 128 0x11\ncanvas 0\nfill 0 0xFF603010\n");
    Run run = runOnDesktop(waitFrames(5) + "screenshot window.png\n", "window");
    EXPECT_NE(run.log.find("owner: create Terminal -> 0"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("owner: canvas 0 256x128 same"), std::string::npos) << run.log;
    PngPixels frame = readPng(run.shots / "window.png");
    ASSERT_EQ(frame.width, 480);
    Art art = this->art();
    expectPaintedCanvasAt(frame, kCanvasX, kCanvasY, kCanvasWidth, kCanvasHeight);
    EXPECT_EQ(stackedStateAt(frame, theme("bottom_left.png"), 1, kFrameX, kFrameY + kFrameHeight - 4, art), 0);
    EXPECT_EQ(stackedStateAt(frame, theme("bottom_right.png"), 1, kFrameX + kFrameWidth - 4, kFrameY + kFrameHeight - 4,
                             art),
              0);
    EXPECT_EQ(stackedStateAt(frame, theme("close_button.png"), 3, kCloseColumn, kButtonRow, art), 0);
    EXPECT_EQ(stackedStateAt(frame, theme("maximize.png"), 3, kMaximizeColumn, kButtonRow, art), 0);
    EXPECT_EQ(stackedStateAt(frame, theme("minimize.png"), 3, kMinimizeColumn, kButtonRow, art), 0);
    // The focused window's entry shows the bar's active state, with the label.
    EXPECT_EQ(stackedStateAt(frame, theme("button_bar.png"), 2, kTaskEntryX, kTaskEntryY, art), 1);
    int light = 0;
    for (int y = kTaskEntryY; y < kTaskEntryY + 28; ++y)
        for (int x = kTaskEntryX + 2; x < kTaskEntryX + 96; ++x) light += bright(frame.at(x, y));
    EXPECT_GT(light, 20) << "the title in the task entry";
}

TEST_F(OrvaneWindowsTest, MaximiseAndRestoreRebuildTheWindowInPlaceOfItsCanvas) {
    plan("create Terminal 256 128 0x11\n"
         "sleep 2500000\n"  // until frame 199: the script drags the window meanwhile
         "maximize 0\nrebuilt 0\nrebuilt 0\ncanvas 0\nfill 0 0xFF603010\n"
         "sleep 1000000\n"  // restored at frame 260
         "maximize 0\nrebuilt 0\ncanvas 0\nfill 0 0xFF603010\n");
    // Drag by the title bar: from (150, 65) 40 pixels right and 30 down.
    std::string script = waitFrames(5) + moveTo(240, 136, 150, 65) + "hold 10 stick 192 192 cross\n" +
                         waitFrames(2) + "screenshot dragged.png\n" +     // frame 89
                         waitFrames(125) + "screenshot maximised.png\n" +  // frame 214
                         waitFrames(60) + "screenshot restored.png\n";
    Run run = runOnDesktop(script, "maximise");
    for (const char* line : {"owner: rebuilt 0 -> 1\nowner: rebuilt 0 -> 0\nowner: canvas 0 472x212 same\n",
                             "owner: rebuilt 0 -> 1\nowner: canvas 0 256x128 same\n"})
        EXPECT_NE(run.log.find(line), std::string::npos) << run.log;
    Art art = this->art();
    PngPixels dragged = readPng(run.shots / "dragged.png");
    ASSERT_EQ(dragged.width, 480);
    EXPECT_EQ(stackedStateAt(dragged, theme("bottom_left.png"), 1, kFrameX + 18, kFrameY + 18 + kFrameHeight - 4, art), 0)
        << "nine steps of +2 on both axes: the press's own pass only grabs the title bar";
    PngPixels maximised = readPng(run.shots / "maximised.png");
    expectPaintedCanvasAt(maximised, 4, 24, 472, 212);
    EXPECT_EQ(stackedStateAt(maximised, theme("close_button.png"), 3, 480 - 16, 5, art), 0);
    EXPECT_EQ(stackedStateAt(maximised, theme("restore.png"), 3, 480 - 32, 5, art), 0);
    PngPixels restored = readPng(run.shots / "restored.png");
    EXPECT_EQ(stackedStateAt(restored, theme("bottom_left.png"), 1, kFrameX, kFrameY + kFrameHeight - 4, art), 0) << "back in the middle";
    expectPaintedCanvasAt(restored, kCanvasX, kCanvasY, kCanvasWidth, kCanvasHeight);
}

// Pressing a button and releasing Cross over it acts; pressing close and
// sliding to maximise before the release does nothing. The close button's
// release leaves a close request that the owner takes once and answers by
// destroying its window.
TEST_F(OrvaneWindowsTest, CloseButtonActsOnReleaseAndTheOwnerClosesTheWindow) {
    plan("create Terminal 256 128 0x11\nfill 0 0xFF603010\nwaitclose 0\nclose 0\n");
    std::string script = waitFrames(5) + moveTo(240, 136, kCloseColumn + 7, kButtonRow + 7) +
                         "hold 2 cross\n"                              // press on close ...
                         "hold 8 stick 64 128 cross\n"                 // ... slide onto maximise, held
                         + waitFrames(5) + "screenshot slid.png\n" +   // released there: nothing
                         moveTo(kCloseColumn + 7 - 16, kButtonRow + 7, kCloseColumn + 7, kButtonRow + 7) +
                         "hold 2 cross\n" + waitFrames(10) + "screenshot closed.png\n";
    Run run = runOnDesktop(script, "close");
    Art art = this->art();
    PngPixels slid = readPng(run.shots / "slid.png");
    ASSERT_EQ(slid.width, 480);
    EXPECT_TRUE(shows(slid, kCanvasX, kCanvasY, kPaint)) << "still open, in normal size";
    EXPECT_EQ(stackedStateAt(slid, theme("bottom_left.png"), 1, kFrameX, kFrameY + kFrameHeight - 4, art), 0);
    EXPECT_NE(run.log.find("owner: close request 0\nowner: destroyed 0\nowner: close 0 -> 0\n"), std::string::npos)
        << run.log;
    PngPixels closed = readPng(run.shots / "closed.png");
    EXPECT_TRUE(showsWallpaper(closed, art));
    EXPECT_FALSE(shows(closed, kCanvasX, kCanvasY, kPaint));
    EXPECT_TRUE(showsBar(closed, art, 240)) << "no task entry is left";
}

// Window A (256 x 128) lies under the focused window B (256 x 84, frame 264 x
// 112 at (108, 80)), whose top row runs just below A's buttons. A press that
// moves the pointer from B's top row up onto one of A's buttons leaves the
// focus with B (the click test uses the position before the move): A's
// buttons show their hover and pressed images, but none of them acts.
TEST_F(OrvaneWindowsTest, AnUnfocusedWindowsButtonsShowTheirStatesButNeverAct) {
    plan("create A 256 128 0x11\ncreate B 256 84 0x11\nfill 0 0xFF603010\nfill 1 0xFF00C000\n"
         "sleep 3000000\nclose 0\n");  // about frame 230: after the last release (136), before the end
    struct Button {
        const char* image;
        int column;
    };
    const Button buttons[] = {{"close_button.png", kCloseColumn}, {"maximize.png", kMaximizeColumn},
                              {"minimize.png", kMinimizeColumn}};
    std::string script = waitFrames(5);
    int x = 240, y = 136;
    for (const Button& button : buttons) {
        std::string name = button.image;
        int middle = button.column + 7;
        script += moveTo(x, y, middle, 70) + waitFrames(1) + "screenshot hover-" + name + "\n" +
                  moveTo(middle, 70, middle, 80) + "hold 1 stick 128 0 cross\n" +  // up to row 76, on the button
                  "hold 2 cross\nscreenshot pressed-" + name + "\n" + waitFrames(3) + "screenshot released-" + name +
                  "\n";
        x = middle, y = 76;
    }
    Run run = runOnDesktop(script + waitFrames(120), "unfocused");
    EXPECT_NE(run.log.find("owner: close 0 -> 0"), std::string::npos) << "no close request\n" << run.log;
    Art art = this->art();
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.image);
        std::string name = button.image;
        PngPixels image = theme(button.image);
        std::pair<int, int> hovering = {button.column + 7, 70}, pressing = {button.column + 7, 76};
        PngPixels hover = readPng(run.shots / ("hover-" + name));
        ASSERT_EQ(hover.width, 480);
        EXPECT_EQ(stackedStateAt(hover, image, 3, button.column, kButtonRow, art, hovering), 1);
        PngPixels pressed = readPng(run.shots / ("pressed-" + name));
        EXPECT_EQ(stackedStateAt(pressed, image, 3, button.column, kButtonRow, art, pressing), 2);
        // Released over the button: its hover image again, and A is neither
        // maximised nor minimised, B neither minimised nor below A.
        PngPixels released = readPng(run.shots / ("released-" + name));
        EXPECT_EQ(stackedStateAt(released, image, 3, button.column, kButtonRow, art, pressing), 1);
        EXPECT_EQ(stackedStateAt(released, theme("bottom_left.png"), 1, kFrameX, kFrameY + kFrameHeight - 4, art), 0);
        EXPECT_TRUE(shows(released, 240, 150, kOtherPaint));
        EXPECT_EQ(stackedStateAt(released, theme("button_bar.png"), 2, kTaskEntryX, kTaskEntryY, art), 0);
        EXPECT_EQ(stackedStateAt(released, theme("button_bar.png"), 2, kTaskEntryX + 100, kTaskEntryY, art), 1)
            << "B keeps the focus";
    }
}

// On the focused window a pressed button keeps its pressed flag while the
// pointer is outside the button strip, Cross released there or not, and acts
// when the pointer next comes into the strip straight onto it with Cross up;
// a pass in the strip beside the button clears the flag. Hit tests take both
// edges: the strip spans columns 324-372 and rows 58-82, minimise's hit area
// columns 324-338 and close's 356-370, rows 63-77.
TEST_F(OrvaneWindowsTest, APressedButtonActsWhenThePointerComesBackOntoItWithCrossUp) {
    enum class Outcome { Minimised, Closed, Stays };
    struct Case {
        const char* name;
        int pressColumn;                       // on row 70
        int awayX, awayY;                      // reached with Cross held, released there
        std::vector<std::pair<int, int>> back;  // with Cross up, the last onto (pressColumn, 70)
        Outcome outcome;
    };
    const Case cases[] = {
        // Out through columns 327, 323 and back through 321, 324: the strip's
        // left edge is minimise's.
        {"minimise", 331, 300, 70, {{331, 70}}, Outcome::Minimised},
        // Out through 367, 370, 373 and back through 374, 370.
        {"close", 364, 394, 70, {{364, 70}}, Outcome::Closed},
        // Out down through rows 74 and 78 (in the strip, below the button),
        // back the first case's way: the flag is gone.
        {"minimise-through-the-strip", 331, 331, 100, {{300, 100}, {300, 70}, {331, 70}}, Outcome::Stays},
    };
    plan("create Terminal 256 128 0x11\nfill 0 0xFF603010\nwaitclose 0\n");
    Art art = this->art();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = waitFrames(5) + moveTo(240, 136, c.pressColumn, 70) + "hold 1 cross\n" +
                             moveTo(c.pressColumn, 70, c.awayX, c.awayY, "cross") + waitFrames(3) +
                             "screenshot away.png\n";
        std::pair<int, int> from = {c.awayX, c.awayY};
        for (std::pair<int, int> to : c.back) {
            script += moveTo(from.first, from.second, to.first, to.second);
            from = to;
        }
        Run run = runOnDesktop(script + waitFrames(3) + "screenshot back.png\n" + waitFrames(5), c.name);
        PngPixels away = readPng(run.shots / "away.png");
        ASSERT_EQ(away.width, 480);
        EXPECT_TRUE(shows(away, kCanvasX, kCanvasY, kPaint)) << "a release outside the strip does nothing";
        PngPixels back = readPng(run.shots / "back.png");
        bool closed = run.log.find("owner: close request 0") != std::string::npos;
        EXPECT_EQ(closed, c.outcome == Outcome::Closed) << run.log;
        EXPECT_EQ(shows(back, kCanvasX, kCanvasY, kPaint), c.outcome == Outcome::Stays);
        if (c.outcome == Outcome::Minimised) {
            EXPECT_EQ(stackedStateAt(back, theme("button_bar.png"), 2, kTaskEntryX, kTaskEntryY, art), 0);
        }
        if (c.outcome == Outcome::Stays) {
            EXPECT_EQ(stackedStateAt(back, theme("minimize.png"), 3, kMinimizeColumn, kButtonRow, art,
                                     std::pair{c.pressColumn, 70}),
                      1)
                << "hovered only";
        }
    }
}

// The pass that carries out an owner's request draws the windows as they
// are after it, even where the pass had left the desktop picture out for the
// window as it was: no frame shows a ghost of the old window. Every frame
// around the change is looked at.
TEST_F(OrvaneWindowsTest, NoFrameShowsAGhostOfAWindowItsOwnerDestroysOrRestores) {
    struct Case {
        const char* name;
        const char* plan;
        int firstFrame;  // of the run's frames looked at, 30 of them
        bool (*ghost)(const PngPixels& frame, const Art& art, const PngPixels& taskEntry, const PngPixels& corner);
    };
    const Case cases[] = {
        // Destroyed at about frame 110: its canvas without its task entry
        // (active while the window is there: it has the focus).
        {"destroyed", "create Terminal 256 128 0x11\nfill 0 0xFF603010\nsleep 1000000\ndestroy 0\n", 95,
         [](const PngPixels& frame, const Art& art, const PngPixels& taskEntry, const PngPixels&) {
             return shows(frame, kCanvasX, kCanvasY, kPaint) &&
                    stackedStateAt(frame, taskEntry, 2, kTaskEntryX, kTaskEntryY, art) != 1;
         }},
        // Maximised at about frame 110, restored at about frame 140: the
        // restored frame beside the maximised canvas.
        {"restored",
         "create Terminal 256 128 0x11\nsleep 1000000\nmaximize 0\nfill 0 0xFF603010\nsleep 500000\nmaximize 0\n",
         125,
         [](const PngPixels& frame, const Art& art, const PngPixels&, const PngPixels& corner) {
             return shows(frame, 20, 100, kPaint) &&
                    stackedStateAt(frame, corner, 1, kFrameX, kFrameY + kFrameHeight - 4, art) == 0;
         }},
    };
    Art art = this->art();
    PngPixels taskEntry = theme("button_bar.png"), corner = theme("bottom_left.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plan(c.plan);
        std::string script = "wait " + std::to_string(c.firstFrame - kFirstDesktopFrame) + "\n";
        for (int i = 0; i < 30; ++i) script += "wait 1\nscreenshot " + std::to_string(i) + ".png\n";
        Run run = runOnDesktop(script, c.name);
        std::vector<bool> ghosts;
        for (int i = 0; i < 30; ++i) {
            PngPixels frame = readPng(run.shots / (std::to_string(i) + ".png"));
            ASSERT_EQ(frame.width, 480);
            ghosts.push_back(c.ghost(frame, art, taskEntry, corner));
        }
        EXPECT_EQ(std::count(ghosts.begin(), ghosts.end(), true), 0);
        // The frames looked at span the change.
        PngPixels first = readPng(run.shots / "0.png"), last = readPng(run.shots / "29.png");
        EXPECT_TRUE(shows(first, kCanvasX, kCanvasY, kPaint) || shows(first, 20, 100, kPaint));
        EXPECT_FALSE(shows(last, kCanvasX, kCanvasY, kPaint));
        EXPECT_FALSE(shows(last, 20, 100, kPaint));
    }
}

TEST_F(OrvaneWindowsTest, AFourthWindowGetsMinusOne) {
    plan("create One 100 50 0x11\ncreate Two 100 50 0x11\ncreate Three 100 50 0x11\ncreate Four 100 50 0x11\n");
    Run run = runOnDesktop(waitFrames(10), "four");
    EXPECT_NE(run.log.find("owner: create Three -> 2\nowner: create Four -> -1\n"), std::string::npos) << run.log;
}

// An owner that destroys, creates and maximises its window with pauses that
// land in every moment of the shell's frame, and one that paints its canvas
// continuously while the maximise button rebuilds the window: under the
// sanitizers no freed frame is drawn and no pixel lands outside the frame.
TEST_F(OrvaneWindowsTest, OwnersChangingAndPaintingWindowsDuringTheShellsFrames) {
    plan("create Churn 200 100 0x11\nchurn 100\n");
    Run churned = runOnDesktop(waitFrames(700), "churn");
    EXPECT_NE(churned.log.find("owner: churned 100 times"), std::string::npos) << churned.log;

    plan("create Painter 256 128 0x11\npaint 0 0xFF603010 2000 1000\n");
    std::string script = waitFrames(5) + moveTo(240, 136, kMaximizeColumn + 7, kButtonRow + 7) + "hold 2 cross\n" +
                         waitFrames(6) + "screenshot maximised.png\n" + waitFrames(120);
    Run painted = runOnDesktop(script, "paint");
    EXPECT_NE(painted.log.find("owner: painted 2000 times, 1 after a rebuild"), std::string::npos) << painted.log;
    expectPaintedCanvasAt(readPng(painted.shots / "maximised.png"), 4, 24, 472, 212);
}

}  // namespace
