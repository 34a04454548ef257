#pragma once
// Runs of the shell through zorvel, headless, as the demo user bramo with a
// fixed clock, on a copy of the staged tree that has Pixmora and the shell
// (and whatever a test adds): the fixture of the shell's scenario tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/HeadlessProgram.h"
#include "support/ImageFileWriter.h"
#include "support/OrvaneFrames.h"
#include "support/PngPixels.h"

namespace zv::test::orvane {

namespace fs = std::filesystem;

inline const fs::path kProgram = ZORVEL_PROGRAM;
inline const fs::path kStagedRoot = ZORVEL_STAGED_ROOT;
inline constexpr char kClockLine[] = "clock 2025-03-14 09:05:00\n";

// The desktop's first pass draws frame 49 of a run as bramo: the loading
// screen's pauses add up to 0.7 s, and its loads cost some GE time.
constexpr int kFirstDesktopFrame = 49;

class ShellSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(kStagedRoot, m_tree.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const fs::directory_entry& module : fs::directory_iterator(m_tree.path() / "usr/lib/zorvel")) {
            std::string name = module.path().filename().string();
            if (name != "pixmora.so" && name != "orvane.so") fs::remove(module.path());
        }
    }

    struct Run {
        fs::path shots;
        std::string log;
    };

    // Runs `script` (after the clock line) headless as bramo into the folder
    // `name` of the scratch directory.
    Run run(const std::string& script, const std::string& name, const char* clockLine = kClockLine) {
        fs::path file = m_scratch.path() / (name + ".script");
        std::ofstream(file) << clockLine << script;
        fs::path folder = m_scratch.path() / name;
        fs::path log = m_scratch.path() / (name + ".log");
        std::vector<std::string> arguments = {"--root", m_tree.path().string(), "--user", "bramo", "--script",
                                              file.string(), "--output", folder.string()};
        arguments.insert(arguments.end(), m_extraArguments.begin(), m_extraArguments.end());
        int status = zv::test::runWithoutDisplay(kProgram, arguments, log, log);
        std::string text = zv::test::fileBytes(log);
        EXPECT_EQ(status, 0) << text;
        return {folder, text};
    }

    // Runs to the first desktop frame, then `script`.
    Run runOnDesktop(const std::string& script, const std::string& name, const char* clockLine = kClockLine) {
        return run("wait " + std::to_string(kFirstDesktopFrame) + "\n" + script, name, clockLine);
    }

    Art art() const { return Art::read(m_tree.path()); }

    std::vector<std::string> m_extraArguments;  // after the session's own
    zv::test::TemporaryDirectory m_tree;
    zv::test::TemporaryDirectory m_scratch;
};

// Sessions with the plan-driven window owner (tests/modules/planowner.cpp)
// started after the login; plan() writes what it is to do.
class PlanOwnerTest : public ShellSessionTest {
protected:
    void SetUp() override {
        ShellSessionTest::SetUp();
        fs::copy_file(fs::path(ZORVEL_TEST_MODULE_DIR) / "planowner.so", m_tree.path() / "usr/lib/zorvel/planowner.so");
        m_extraArguments = {"--module", "usr/lib/zorvel/planowner.so"};
    }

    void plan(const std::string& commands) {
        fs::create_directories(m_tree.path() / "usr/share/planowner");
        std::ofstream(m_tree.path() / "usr/share/planowner/plan") << commands;
    }

    PngPixels theme(const char* file) const { return readPng(m_tree.path() / "skin/themes/default" / file); }
};

// The frame's pixel at (x, y) has `colour`'s red, green and blue.
inline bool shows(const PngPixels& frame, int x, int y, uint32_t colour) {
    return (frame.at(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
}

// A script of holds that moves the pointer from one spot to another by whole
// steps of the stick (4 pixels a pass left or up, 3 right or down, the last
// step shorter), with `buttons` (such as "cross") held all the way.
inline std::string moveTo(int fromX, int fromY, int toX, int toY, const std::string& buttons = "") {
    // Stick values of the steps -4 .. +3; -1 has none, so it is -2 and then +1.
    auto stick = [](int step) { return std::to_string(step < 0 ? (step + 4) * 32 : step == 0 ? 128 : 128 + 32 * step); };
    std::string script;
    int dx = toX - fromX, dy = toY - fromY;
    while (dx != 0 || dy != 0) {
        int sx = std::clamp(dx, -4, 3), sy = std::clamp(dy, -4, 3);
        if (sx == -1) sx = -2;
        if (sy == -1) sy = -2;
        script += "hold 1 stick " + stick(sx) + " " + stick(sy) + (buttons.empty() ? "" : " " + buttons) + "\n";
        dx -= sx;
        dy -= sy;
    }
    return script;
}

}  // namespace zv::test::orvane
