// The shell run by zorvel headless with --user bramo and a fixed clock: the
// loading screen and its bar, the first desktop frame, the pointer on the
// stick, the clock, the start button and the menu area, a missing settings
// file and a small wallpaper, each checked on exact pixels of the shown frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ShellSession.h"
#include "support/ImageFileWriter.h"
#include "support/OrvaneFrames.h"
#include "support/PngPixels.h"

namespace {

namespace fs = std::filesystem;
using zv::test::PngPixels;
using zv::test::readPng;
using namespace zv::test::orvane;

// The run's timing, in frames of the headless clock (one screenshot a frame):
// the start-up program logs bramo in before the shell's first look, so state 1
// begins at once; the states then follow the shell's pauses (300 ms, then
// 100 ms each, plus whatever the loads' GE work costs).
struct LoadingStop {
    int frame;
    int16_t state;
};
constexpr LoadingStop kLoadingStops[] = {{10, 1}, {21, 2}, {27, 3}, {33, 4}, {40, 5}};

class OrvaneDesktopTest : public ShellSessionTest {};

std::string everyFrame(int from, int to) {
    std::string script;
    for (int frame = from; frame <= to; ++frame)
        script += "wait 1\nscreenshot " + std::to_string(frame) + ".png\n";
    return script;
}

TEST_F(OrvaneDesktopTest, LoadingScreenFillsItsBarStateByStateAndEndsItself) {
    std::string script = "wait " + std::to_string(kLoadingStops[0].frame - 1) + "\n" +
                         everyFrame(kLoadingStops[0].frame, kFirstDesktopFrame + 10);
    Run run = this->run(script, "loading");
    Art art = this->art();
    auto shot = [&](int frame) { return readPng(run.shots / (std::to_string(frame) + ".png")); };
    // State 5 shows the whole bar image: it changes nearly every column of
    // the picture along the bar.
    PngPixels whole = shot(kLoadingStops[4].frame);
    ASSERT_EQ(whole.width, 480);
    EXPECT_TRUE(showsLoadingPicture(whole, art));
    int changed = 0;
    for (int x = 88; x < 88 + art.loadingBar.width; ++x)
        changed += whole.at(x, 101 + art.loadingBar.height / 2) != art.loadingPicture.at(x, 101 + art.loadingBar.height / 2);
    EXPECT_GT(changed, art.loadingBar.width - 8);
    const int expectedWidths[] = {52, 104, 156, 208};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("state " + std::to_string(kLoadingStops[i].state));
        PngPixels frame = shot(kLoadingStops[i].frame);
        ASSERT_EQ(frame.width, 480);
        EXPECT_EQ(loadingBarWidth(frame, whole, art), expectedWidths[i]);
    }
    // From the first desktop frame on, the loading thread has ended: no frame
    // shows its picture again.
    for (int frame = kFirstDesktopFrame; frame <= kFirstDesktopFrame + 10; ++frame) {
        PngPixels shown = readPng(run.shots / (std::to_string(frame) + ".png"));
        EXPECT_FALSE(showsLoadingPicture(shown, art)) << "frame " << frame;
        EXPECT_TRUE(showsWallpaper(shown, art)) << "frame " << frame;
    }
}

TEST_F(OrvaneDesktopTest, FirstDesktopFrameShowsWallpaperPanelButtonClockAndPointer) {
    Run run = runOnDesktop("screenshot desktop.png\n", "desktop");
    PngPixels frame = readPng(run.shots / "desktop.png");
    ASSERT_EQ(frame.width, 480);
    Art art = this->art();
    EXPECT_TRUE(showsWallpaper(frame, art));
    EXPECT_TRUE(showsBar(frame, art, 240));
    EXPECT_EQ(startButtonStateAt(frame, art, 2, 242), 0) << "the normal state at (2, 242)";
    EXPECT_TRUE(clockShows(frame, art, "09:05", 436, 246));
    EXPECT_EQ(findArrow(frame, art), std::make_pair(240, 136));
}

// Each hold moves the pointer by the stick's step a pass; the screenshot
// after a one-frame wait has seen every sample of the hold.
TEST_F(OrvaneDesktopTest, PointerStepsAndStopsAtTheEdges) {
    struct Stop {
        const char* hold;  // frames and stick
        int x, y;
    };
    const Stop stops[] = {
        {"10 stick 96 150", 240, 136},   // dead zone edges
        {"10 stick 150 96", 240, 136},
        {"5 stick 95 128", 230, 136},    // -2
        {"10 stick 151 159", 230, 136},  // outside the dead zone, still 0
        {"5 stick 160 128", 235, 136},   // +1
        {"5 stick 128 255", 235, 151},   // +3
        {"5 stick 0 128", 215, 151},     // -4
        {"52 stick 0 128", 7, 151},
        {"2 stick 32 128", 1, 151},      // -3 twice
        {"1 stick 0 128", 0, 151},       // from 1 by -4: stops at 0
        {"159 stick 255 128", 477, 151},
        {"1 stick 255 128", 478, 151},   // from 477 by +3: stops at 478
        {"5 stick 255 128", 478, 151},   // and stays
        {"40 stick 128 0", 478, 0},
        {"100 stick 128 255", 478, 270},  // the last row it reaches
    };
    const size_t corner = std::size(stops) - 1;
    std::string script;
    for (size_t i = 0; i < std::size(stops); ++i)
        script += std::string("hold ") + stops[i].hold + "\nwait 1\nscreenshot " + std::to_string(i) + ".png\n";
    Run run = runOnDesktop(script, "pointer");
    Art art = this->art();
    for (size_t i = 0; i < corner; ++i) {
        SCOPED_TRACE(stops[i].hold);
        PngPixels frame = readPng(run.shots / (std::to_string(i) + ".png"));
        ASSERT_EQ(frame.width, 480);
        EXPECT_EQ(findArrow(frame, art), std::make_pair(stops[i].x, stops[i].y));
    }
    // In the corner only the arrow's translucent tip shows: its first two
    // pixels of column 478 differ from the frame before, their neighbours
    // above and to the left do not.
    PngPixels before = readPng(run.shots / (std::to_string(corner - 1) + ".png"));
    PngPixels frame = readPng(run.shots / (std::to_string(corner) + ".png"));
    ASSERT_EQ(frame.width, 480);
    EXPECT_NE(frame.at(478, 270), before.at(478, 270));
    EXPECT_NE(frame.at(478, 271), before.at(478, 271));
    for (auto [x, y] : {std::pair{477, 270}, std::pair{477, 271}, std::pair{478, 269}, std::pair{479, 269}})
        EXPECT_EQ(frame.at(x, y), before.at(x, y)) << x << ", " << y;
}

// The clock is rebuilt when the minute changes: ten seconds before midnight
// it shows 23:59, and a few seconds after, 00:00.
TEST_F(OrvaneDesktopTest, ClockTurnsFromLastMinuteToMidnight) {
    Run run = runOnDesktop("screenshot before.png\nwait 600\nscreenshot after.png\n", "midnight",
                           "clock 2025-03-14 23:59:50\n");
    Art art = this->art();
    EXPECT_TRUE(clockShows(readPng(run.shots / "before.png"), art, "23:59", 436, 246));
    EXPECT_TRUE(clockShows(readPng(run.shots / "after.png"), art, "00:00", 436, 246));
}

TEST_F(OrvaneDesktopTest, StartButtonHoversOpensClosesAndKeepsTheMenuAreaOpen) {
    const int panelTop = 240;
    std::string script;
    auto shot = [&](const char* name) { script += std::string("wait 1\nscreenshot ") + name + ".png\n"; };
    // On the button (its column span from 0, although it is drawn from 2).
    script += moveTo(240, 136, 20, 250);
    shot("hover");
    script += "hold 12 cross\n";  // held for many passes: one click
    shot("open");
    script += moveTo(20, 250, 217, panelTop - 222);  // the menu area's last column and first row
    script += "hold 1 cross\n";
    shot("inside");
    script += moveTo(217, panelTop - 222, 218, panelTop - 223);  // just outside it
    script += "hold 1 cross\n";
    shot("outside");
    script += moveTo(218, panelTop - 223, 0, 260);
    script += "hold 1 cross\n";
    shot("column0");
    script += "hold 1 cross\n";
    shot("column0-again");
    Run run = runOnDesktop(script, "button");
    Art art = this->art();
    struct Expectation {
        const char* shot;
        int state;  // 0 normal, 1 hover, 2 open
        int x, y;
    };
    const Expectation expectations[] = {
        {"hover", 1, 20, 250},  {"open", 2, 20, 250},      {"inside", 2, 217, 18},
        {"outside", 0, 218, 17}, {"column0", 2, 0, 260}, {"column0-again", 1, 0, 260},
    };
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(e.shot);
        PngPixels frame = readPng(run.shots / (std::string(e.shot) + ".png"));
        ASSERT_EQ(frame.width, 480);
        EXPECT_EQ(findArrow(frame, art), std::make_pair(e.x, e.y));
        EXPECT_EQ(startButtonStateAt(frame, art, 2, 242, std::make_pair(e.x, e.y)), e.state);
    }
}

TEST_F(OrvaneDesktopTest, MissingSettingsFileGivesTheDefaultThemeWithAMessage) {
    fs::remove(m_tree.path() / "home/bramo/config.ini");
    Run run = runOnDesktop("screenshot desktop.png\n", "nosettings");
    EXPECT_NE(run.log.find("home/bramo/config.ini"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("the theme \"default\""), std::string::npos) << run.log;
    PngPixels frame = readPng(run.shots / "desktop.png");
    Art art = this->art();
    EXPECT_TRUE(showsBar(frame, art, 240));
    EXPECT_EQ(startButtonStateAt(frame, art, 2, 242), 0);
    EXPECT_EQ(findArrow(frame, art), std::make_pair(240, 136));
}

// A wallpaper smaller than the screen lies at (0, 0) with black around it,
// and the panel and the start button are still composed along the bottom.
TEST_F(OrvaneDesktopTest, SmallWallpaperIsPaddedWithBlackUnderTheWholePanel) {
    zv::test::PngPicture picture;
    picture.width = 300;
    picture.height = 200;
    picture.colourType = 2;
    for (int i = 0; i < 300 * 200; ++i) picture.samples.insert(picture.samples.end(), {200, 40, 10});
    zv::test::Bytes bytes = zv::test::encodePng(picture);
    zv::test::writeFile(m_tree.path() / "home/bramo/background.png", bytes);
    Run run = runOnDesktop("screenshot desktop.png\n", "small");
    PngPixels frame = readPng(run.shots / "desktop.png");
    ASSERT_EQ(frame.width, 480);
    const uint32_t orange = 0xFF0A28C8, black = 0xFF000000;
    EXPECT_EQ(frame.at(0, 0), orange);
    EXPECT_EQ(frame.at(299, 199), orange);
    EXPECT_EQ(frame.at(300, 100), black);
    EXPECT_EQ(frame.at(100, 200), black);
    EXPECT_EQ(frame.at(479, 239), black);
    Art art = this->art();
    EXPECT_TRUE(showsBar(frame, art, 240));
    EXPECT_EQ(startButtonStateAt(frame, art, 2, 242), 0);
    EXPECT_TRUE(clockShows(frame, art, "09:05", 436, 246));
}

// The theme's face at 15 pixels keeps every time of the day whole inside
// the 44 x 20 clock image, pen at (2, 16).
TEST(OrvaneClockFontTest, EveryTimeFitsTheClockImage) {
    Art art = Art::read(kStagedRoot);
    for (int hour = 0; hour < 24; ++hour)
        for (int minute = 0; minute < 60; ++minute) {
            char text[8];
            std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
            Bounds ink = clockInkBounds(art, text);
            ASSERT_LE(ink.left, ink.right) << text << " shows nothing";
            EXPECT_GE(ink.left, 0) << text;
            EXPECT_LT(ink.right, 44) << text;
            EXPECT_GE(ink.top, 0) << text;
            EXPECT_LT(ink.bottom, 20) << text;
        }
}

}  // namespace
