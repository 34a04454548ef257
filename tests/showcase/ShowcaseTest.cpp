// The showcase module run by zorvel headless, as `scripts/run` runs it without
// a display: a tree without a shell shows the wallpaper with the panel, the
// stick moves the pointer by the system's rule, and a name typed into the
// on-screen keyboard comes back as a greeting. Screenshots are the same on
// every run; with a shell installed the showcase stays out of the way.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/HeadlessProgram.h"
#include "support/PngPixels.h"
#include "support/TemporaryDirectory.h"

namespace {

using zv::test::PngPixels;
using zv::test::TemporaryDirectory;

const std::filesystem::path kProgram = ZORVEL_PROGRAM;
const std::filesystem::path kModules = ZORVEL_TEST_MODULE_DIR;
const std::filesystem::path kStagedRoot = ZORVEL_STAGED_ROOT;

// What the showcase reads from the tree, besides the modules.
const char* const kTreeFiles[] = {
    "home/bramo/background.png",        "skin/themes/default/bar.png",  "skin/themes/default/strovia.png",
    "skin/themes/default/font.ttf",     "skin/cursors/default/arrow.png", "usr/share/fonts/default.ttf",
};

constexpr int kPanelTop = 240;  // the default theme's bar is 32 rows high
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGreetingColour = 0xFF60D8FF;
// The caption card lies inside these rows, in the middle of the screen.
constexpr int kCardTop = 60;
constexpr int kCardBottom = 180;

int runZorvel(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    return zv::test::runWithoutDisplay(kProgram, arguments, log, log);
}

// The first fully opaque pixel of the arrow, from its top-left corner.
struct ArrowPixel {
    int dx = 0, dy = 0;
    uint32_t colour = 0;
};

ArrowPixel firstOpaqueArrowPixel() {
    PngPixels arrow = zv::test::readPng(kStagedRoot / "skin/cursors/default/arrow.png");
    for (int y = 0; y < arrow.height; ++y)
        for (int x = 0; x < arrow.width; ++x)
            if (arrow.at(x, y) >> 24 == 0xFF) return {x, y, arrow.at(x, y)};
    ADD_FAILURE() << "the arrow has no opaque pixel";
    return {};
}

int greetingPixels(const PngPixels& frame) {
    int count = 0;
    for (int y = kCardTop; y < kCardBottom; ++y)
        for (int x = 0; x < frame.width; ++x) count += frame.at(x, y) == kGreetingColour;
    return count;
}

class ShowcaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tree.copy(kStagedRoot / "usr/lib/zorvel/pixmora.so", "usr/lib/zorvel/pixmora.so");
        m_tree.copy(kStagedRoot / "usr/lib/zorvel/showcase.so", "usr/lib/zorvel/showcase.so");
        for (const char* file : kTreeFiles) m_tree.copy(kStagedRoot / file, file);
    }

    // Runs `script` into the folder `output` of the scratch directory.
    std::filesystem::path run(const std::string& script, const std::string& output) {
        std::filesystem::path file = m_scratch.write(output + ".script", script);
        std::filesystem::path folder = m_scratch.path() / output;
        std::filesystem::path log = m_scratch.path() / (output + ".log");
        int status = runZorvel({"--root", m_tree.path().string(), "--script", file.string(), "--output", folder.string()},
                               log);
        EXPECT_EQ(status, 0) << zv::test::fileBytes(log);
        return folder;
    }

    TemporaryDirectory m_tree;
    TemporaryDirectory m_scratch;
};

const char kTour[] =
    "clock 2025-03-14 09:05:00\n"
    "wait 10\n"
    "screenshot start.png\n"
    "hold 20 stick 255 255      # +3 a frame on both axes\n"
    "screenshot right-down.png\n"
    "hold 40 stick 0 150        # -4 a frame across; 150 is inside the dead zone\n"
    "screenshot left.png\n"
    "hold 50 stick 128 0        # up, past the top edge\n"
    "screenshot top.png\n"
    "keyboard accept \"bramo\"\n"
    "hold 2 cross\n"
    "wait 20\n"
    "screenshot greeting.png\n";

TEST_F(ShowcaseTest, ShowsTheDesktopAndMovesThePointer) {
    std::filesystem::path shots = run(kTour, "tour");
    PngPixels start = zv::test::readPng(shots / "start.png");
    ASSERT_EQ(start.width, 480);
    PngPixels wallpaper = zv::test::readPng(kStagedRoot / "home/bramo/background.png");
    PngPixels bar = zv::test::readPng(kStagedRoot / "skin/themes/default/bar.png");
    for (auto [x, y] : {std::pair{20, 20}, std::pair{460, 200}, std::pair{10, 230}}) {
        EXPECT_EQ(start.at(x, y), wallpaper.at(x, y)) << "the wallpaper at " << x << ", " << y;
        EXPECT_NE(start.at(x, y), kBlack);
    }
    EXPECT_EQ(start.at(200, 260), bar.at(200, 260 - kPanelTop)) << "the panel bar along the bottom";

    // The arrow's top-left pixel is the pointer's position, which starts at
    // the screen's centre. A screenshot shows the frame drawn from the sample
    // before it, so each stop has seen the last sample of the hold before and
    // all but the last of its own: 19 x (+3, +3); then (+3, +3) and 39 x
    // (-4, 0); then (-4, 0) and 49 x (0, -4), stopped by the top edge.
    struct Stop {
        const char* shot;
        int x, y;
    };
    const Stop stops[] = {{"right-down.png", 297, 193}, {"left.png", 144, 196}, {"top.png", 140, 0}};
    ArrowPixel arrow = firstOpaqueArrowPixel();
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.shot);
        PngPixels frame = zv::test::readPng(shots / stop.shot);
        ASSERT_EQ(frame.width, 480);
        EXPECT_EQ(frame.at(stop.x + arrow.dx, stop.y + arrow.dy), arrow.colour);
        EXPECT_NE(start.at(stop.x + arrow.dx, stop.y + arrow.dy), arrow.colour) << "nothing arrow-coloured there before";
    }
}

TEST_F(ShowcaseTest, TypedNameComesBackAsAGreeting) {
    struct Case {
        const char* name;
        const char* keyboardLine;
        bool greeted;
    };
    const Case cases[] = {
        {"accepted", "keyboard accept \"bramo\"\n", true},
        {"cancelled", "keyboard cancel\n", false},
        {"accepted empty", "keyboard accept \"\"\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path shots = run(std::string("wait 5\nscreenshot before.png\n") + c.keyboardLine +
                                              "hold 2 cross\nwait 20\nscreenshot after.png\n",
                                          c.name);
        EXPECT_EQ(greetingPixels(zv::test::readPng(shots / "before.png")), 0);
        int after = greetingPixels(zv::test::readPng(shots / "after.png"));
        if (c.greeted) EXPECT_GT(after, 0) << "the greeting in its colour on the card";
        else EXPECT_EQ(after, 0);
    }
}

TEST_F(ShowcaseTest, LongerNameGivesAWiderGreeting) {
    auto greetingWidth = [&](const std::string& name) {
        std::filesystem::path shots =
            run("keyboard accept \"" + name + "\"\nhold 2 cross\nwait 20\nscreenshot after.png\n", name);
        PngPixels frame = zv::test::readPng(shots / "after.png");
        int left = frame.width, right = -1;
        for (int y = kCardTop; y < kCardBottom; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.at(x, y) == kGreetingColour) left = std::min(left, x), right = std::max(right, x);
        EXPECT_NEAR(left + right, 480, 12) << "centred: " << left << " to " << right;
        return right - left;
    };
    EXPECT_GT(greetingWidth("bramo the great"), greetingWidth("bramo") + 40);
}

TEST_F(ShowcaseTest, ScreenshotsAreTheSameOnEveryRun) {
    std::filesystem::path first = run(kTour, "first"), second = run(kTour, "second");
    for (const char* shot : {"start.png", "right-down.png", "top.png", "greeting.png"}) {
        std::string bytes = zv::test::fileBytes(first / shot);
        ASSERT_FALSE(bytes.empty()) << shot;
        EXPECT_EQ(bytes, zv::test::fileBytes(second / shot)) << shot << " differs between runs";
    }
}

TEST_F(ShowcaseTest, StaysOutWhenAShellIsInstalled) {
    m_tree.copy(kModules / "fakeshell.so", "usr/lib/zorvel/orvane.so");
    std::filesystem::path shots = run("wait 10\nscreenshot shell.png\n", "shell");
    PngPixels frame = zv::test::readPng(shots / "shell.png");
    ASSERT_EQ(frame.width, 480);
    EXPECT_EQ(frame.at(20, 20), kBlack) << "nothing drew the wallpaper";
}

}  // namespace
