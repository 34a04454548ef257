#pragma once
// The tests' view of StroviaWorld: set up before each test, torn down after.
#include <gtest/gtest.h>

#include "platform/console/display.h"
#include "strovia/StroviaWorld.h"

namespace strovia_test {

class StroviaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem = m_world.setUp();
        ASSERT_EQ(problem, "");
    }
    void TearDown() override { m_world.tearDown(); }

    void writeMenuFile(const std::string& text) { m_world.writeMenuFile(text); }
    SvMenuList kept(SvMenuList list) {
        m_world.launchTables.push_back(list.launchTable);
        return list;
    }

    // Runs `body` on a scheduled thread and returns what it wrote to stderr.
    template <typename Body>
    std::string stderrOf(Body body) {
        ::testing::internal::CaptureStderr();
        zv::test::runScheduled(body);
        return ::testing::internal::GetCapturedStderr();
    }

    // One pass of the shell: the pointer moves to (x, y), then the menu runs
    // with Cross down or up (a click is the first pass with Cross down). With
    // m_showFrames the menu is drawn over a cleared screen and shown.
    void pass(int x, int y, bool crossDown) {
        g_shell.pointer.x = int16_t(x);
        g_shell.pointer.y = int16_t(y);
        bool held = m_crossHeld;
        zv::test::runScheduled([&] {
            if (m_showFrames) zv::px::pxClearScreen();
            svUpdateMenu(crossDown, held);
            if (!m_showFrames) return;
            zv::px::pxFlip();
            sceDisplayWaitVblankStart();
        });
        m_crossHeld = crossDown;
    }
    // `passes` passes with Cross held, the pointer moving `dy` each, as the
    // stick moves it.
    void moveHeld(int dy, int passes) {
        for (int i = 0; i < passes; ++i) pass(g_shell.pointer.x, g_shell.pointer.y + dy, true);
    }
    // Moves there with Cross up, then clicks and lets go.
    void clickAt(int x, int y) {
        pass(x, y, false);
        pass(x, y, true);
        pass(x, y, false);
    }

    StroviaWorld m_world;
    RecordingHost& m_host = m_world.host;
    bool m_showFrames = false;
    bool m_crossHeld = false;
};

}  // namespace strovia_test
