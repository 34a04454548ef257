// The start menu frame by frame, in this process over the stand-in shell:
// the first open, the scroll thumb for each entry count, dragging it, the
// hovered row and the selection, tab changes, launches, and clicks on the tab
// buttons that must not act on the list.
#include <string>

#include "platform/Scheduler.h"
#include "platform/console/ctrl.h"
#include "platform/console/threads.h"
#include "strovia/StroviaFixture.h"
#include "support/ProgrammableController.h"
#include "support/TestThreads.h"

namespace {

using namespace strovia_test;

constexpr int kPanelTop = 240;
constexpr int kTabButtonRow = kPanelTop - 41;  // 199: also the list area's last row
constexpr int kListColumn = 100;

std::string menuFile(int favourites, int groups = 2) {
    std::string text = "FAVORITES_ICONS\n";
    for (int i = 0; i < favourites; ++i)
        text += "\tSUB_ITEM=Item_" + std::to_string(i) + " Number_" + std::to_string(i) + " item" +
                std::to_string(i) + ".so icons/red.png 1\n";
    text += "END_FAVORITES_ICONS\nAPPLICATIONS_ICONS\n";
    for (int i = 0; i < groups; ++i) text += "\tBASE_GROUP=Group_" + std::to_string(i) + "\n\tEND_BASE_GROUP\n";
    return text + "END_APPLICATIONS_ICONS\nLEAVE_TEXTS\nNothing\nSuspend\nNothing\nStandby\nExit\n";
}

class StartMenuTest : public StroviaFixture {
protected:
    void openMenu(int favourites, int groups = 2) {
        m_world.initMenu(menuFile(favourites, groups));
    }
};

// The first frame: favourites, thumb built for their count, and row 0
// highlighted while the pointer is in the list area but on no row.
TEST_F(StartMenuTest, FirstOpenShowsTheFavouritesWithRowZeroHighlighted) {
    openMenu(7);
    EXPECT_EQ(g_svMenu.panelTop, kPanelTop);
    EXPECT_EQ(g_svMenu.menuTop, kPanelTop - 222);
    EXPECT_EQ(m_host.reports, 0) << "the module's own thread reports, not svInitMenu";
    pass(0, 60, false);
    EXPECT_EQ(g_svMenu.tab, 0);
    EXPECT_EQ(g_svMenu.count, 7);
    EXPECT_EQ(g_svMenu.thumbHeight, 72);
    EXPECT_EQ(g_svMenu.thumbTop, 66);
    EXPECT_EQ(g_svMenu.hovered, 0);
    EXPECT_EQ(g_svMenu.selection, 0);
}

// 120 for up to five entries (and no bar is drawn), 240 - 24 n from six on,
// never below 24.
TEST_F(StartMenuTest, ThumbHeightFollowsTheEntryCount) {
    const std::pair<int, int> cases[] = {{0, 120}, {5, 120}, {6, 96}, {7, 72}, {8, 48}, {9, 24}, {40, 24}};
    for (auto [count, height] : cases) {
        g_svMenu.count = int16_t(count);
        zv::test::runScheduled([] { BuildScrollThumb(g_svMenu); });
        EXPECT_EQ(g_svMenu.thumbHeight, height) << count;
        ASSERT_NE(g_svMenu.thumb, nullptr);
        EXPECT_EQ(g_svMenu.thumb->height, height);
    }
    zv::test::runScheduled([] { zv::px::pxDeleteSharedImage(g_svMenu.thumb); });
}

// The thumb follows the pointer while Cross is held in its band, stops at
// both ends holding the pointer at its previous height, and the first
// visible row goes from 0 to the last full page.
TEST_F(StartMenuTest, DraggingTheThumbScrollsToBothEnds) {
    openMenu(9);
    pass(300, 70, false);
    EXPECT_EQ(g_svMenu.thumbHeight, 24);
    pass(300, 70, true);  // grabbed: the band's height is enough, even far right of the bar
    moveHeld(3, 16);
    EXPECT_EQ(g_svMenu.thumbTop, 66 + 48);
    EXPECT_EQ(g_svMenu.firstVisibleRow, 48 * 4 / 96);
    moveHeld(3, 30);  // on past the bottom end, 186 - 24
    EXPECT_EQ(g_svMenu.thumbTop, 162);
    EXPECT_EQ(g_svMenu.firstVisibleRow, 4) << "the last full page: 9 - 5";
    EXPECT_EQ(g_shell.pointer.y, 70 + 96) << "the pointer is held at its previous height";
    moveHeld(-3, 60);  // back up and past the top end
    EXPECT_EQ(g_svMenu.thumbTop, 66);
    EXPECT_EQ(g_svMenu.firstVisibleRow, 0);
    EXPECT_EQ(g_shell.pointer.y, 70);
    // Out of the band the drag ends and the thumb stays.
    pass(300, 150, true);
    pass(300, 70, true);
    EXPECT_FALSE(g_svMenu.drag);
}

// Rows are drawn and selected from the first visible row.
TEST_F(StartMenuTest, SelectionCountsFromTheFirstVisibleRow) {
    openMenu(9);
    pass(300, 70, false);
    pass(300, 70, true);
    moveHeld(3, 40);  // thumb at the bottom: first visible row 4
    pass(300, g_shell.pointer.y, false);
    ASSERT_EQ(g_svMenu.firstVisibleRow, 4);
    clickAt(kListColumn, 51 + 29 * 2 + 10);
    EXPECT_EQ(m_host.launches, (std::vector<std::string>{"item6.so"}));
}

// Rows 0 and 1 share the line y = 80: the lower row wins.
TEST_F(StartMenuTest, TheSharedEdgeHoversTheLowerRow) {
    openMenu(5);
    pass(kListColumn, 80, false);
    EXPECT_EQ(g_svMenu.hovered, 1);
    pass(kListColumn, 79, false);
    EXPECT_EQ(g_svMenu.hovered, 0);
    pass(kListColumn, 30, false);
    EXPECT_EQ(g_svMenu.hovered, -1);
    EXPECT_EQ(g_svMenu.selection, -1);
}

// A click on a favourite launches it; the menu goes on.
TEST_F(StartMenuTest, AClickOnAFavouriteLaunchesIt) {
    openMenu(3);
    clickAt(kListColumn, 51 + 29 + 5);
    clickAt(kListColumn, 51 + 5);
    EXPECT_EQ(m_host.launches, (std::vector<std::string>{"item1.so", "item0.so"}));
}

// A tab button's band overlaps the list area's last row, where no row is
// hovered: a click there selects the tab only, also on the tab already
// shown, and the new tab starts with nothing selected at its first row.
TEST_F(StartMenuTest, AClickOnATabButtonNeverActsOnTheList) {
    openMenu(9);
    pass(kListColumn, 51 + 29 * 4 + 5, false);  // row 4 hovered and selected
    ASSERT_EQ(g_svMenu.selection, 4);
    clickAt(1 + 43 * 0 + 20, kTabButtonRow);  // the favourites' own button, on the shared row
    EXPECT_TRUE(m_host.launches.empty());
    EXPECT_EQ(g_svMenu.tab, 0);
    // The leave tab's button with an old selection 4 (exit) must not leave.
    pass(kListColumn, 51 + 29 * 4 + 5, false);
    bool wentOn = false;
    zv::test::runScheduled([&] {
        g_shell.pointer.x = 1 + 43 * 4 + 20;
        g_shell.pointer.y = kTabButtonRow;
        svUpdateMenu(1, 0);
        svUpdateMenu(1, 1);
        svUpdateMenu(0, 0);
        wentOn = true;
    });
    EXPECT_TRUE(wentOn) << "the click on the leave tab's button ran the exit";
    EXPECT_EQ(g_svMenu.tab, 4);
    EXPECT_EQ(g_svMenu.selection, -1);
    EXPECT_EQ(g_svMenu.hovered, -1);
    // Back to the favourites after scrolling the groups: the first row again.
    clickAt(1 + 43 * 1 + 20, kTabButtonRow + 10);
    g_svMenu.firstVisibleRow = 3;
    clickAt(1 + 43 * 0 + 20, kTabButtonRow + 10);
    EXPECT_EQ(g_svMenu.tab, 0);
    EXPECT_EQ(g_svMenu.firstVisibleRow, 0);
    EXPECT_EQ(g_svMenu.thumbTop, 66);
    EXPECT_TRUE(m_host.launches.empty());
}

// With no favourites, row 0 stays highlighted on the first open (pointer in
// the list area on no row), but a click there has no entry to launch.
TEST_F(StartMenuTest, ASelectionOutsideTheListDoesNothing) {
    openMenu(0);
    pass(0, 60, false);
    ASSERT_EQ(g_svMenu.selection, 0);
    pass(0, 60, true);
    EXPECT_TRUE(m_host.launches.empty());
    EXPECT_NE(g_svMenu.favourites.surface, nullptr);
    EXPECT_EQ(g_svMenu.favourites.surface->height, 0);
}

// A missing menu file: a message naming it, and every list surface exists
// and is swizzled, so the frames draw the background, tabs and icons only.
TEST_F(StartMenuTest, WithoutAMenuFileTheMenuStillDraws) {
    std::string messages = stderrOf([] { svInitMenu(); });
    EXPECT_NE(messages.find("config-en"), std::string::npos) << messages;
    for (PxImage* surface : {g_svMenu.favourites.surface, g_svMenu.groups.surface, g_svMenu.leave})
        ASSERT_NE(surface, nullptr);
    EXPECT_EQ(g_svMenu.favourites.surface->swizzled, 1);
    EXPECT_EQ(g_svMenu.leave->swizzled, 1);
    for (int tab : {0, 1, 2, 3, 4}) clickAt(1 + 43 * tab + 20, kTabButtonRow + 10);
    EXPECT_EQ(g_svMenu.tab, 4);
    EXPECT_TRUE(m_host.launches.empty());
}

// The module itself, loaded from the staged tree: its own thread reports
// ready (kernelModuleReady) only after the shell has had the menu built, and
// then sleeps for good.
TEST_F(StartMenuTest, TheModuleReportsReadyOnceTheMenuIsBuilt) {
    writeMenuFile(menuFile(2));
    zv::Result<const zv::ModuleLoader::Module*> module =
        m_world.loader->load(kStagedRoot / "usr/lib/zorvel/strovia.so");
    ASSERT_TRUE(module.ok()) << module.error();
    auto init = reinterpret_cast<void (*)()>(m_world.loader->findExport(kStroviaLibrary, nid::svInitMenu));
    ASSERT_NE(init, nullptr);
    int reportsBeforeInit = -1, reportsAfterInit = -1;
    zv::test::runScheduled([&] {
        ASSERT_EQ(m_world.loader->start(*module.value(), 0, nullptr), 0);
        sceKernelDelayThread(2000000);
        reportsBeforeInit = m_host.reports;
        init();
        sceKernelDelayThread(300000);
        reportsAfterInit = m_host.reports;
    });
    EXPECT_EQ(reportsBeforeInit, 0);
    EXPECT_EQ(reportsAfterInit, 1);
}

constexpr int kLeaveTabColumn = 1 + 43 * 4 + 20;
int leaveRowCentre(int entry) { return 51 + 29 * entry + 14; }

// Suspend (entry 1) blanks the screen until a new button press and then the
// menu goes on; entries 0 and 2 do nothing; and nothing acts with the
// pointer outside the list area.
TEST_F(StartMenuTest, LeaveEntriesSuspendOnlyFromRowOne) {
    openMenu(2);
    zv::test::ProgrammableController controller;
    controller.holdFrom(100, {kCtrlCircle});  // the press that resumes
    zv::Scheduler::instance().configure({.controller = &controller});
    clickAt(kLeaveTabColumn, kTabButtonRow + 10);
    ASSERT_EQ(g_svMenu.tab, 4);
    uint64_t before = zv::Scheduler::instance().now();
    for (int entry : {0, 2}) clickAt(kListColumn, leaveRowCentre(entry));
    EXPECT_LT(zv::Scheduler::instance().now(), before + zv::kVblankPeriodMicroseconds)
        << "entries 0 and 2 have no action: only the drawing took time";
    clickAt(kListColumn, leaveRowCentre(1));
    EXPECT_GE(zv::Scheduler::instance().now(), 100 * zv::kVblankPeriodMicroseconds)
        << "suspended until the press at vblank 100";
    EXPECT_EQ(g_svMenu.tab, 4) << "the menu goes on as it was";
}

// Standby (entry 3) and exit (entry 4) end the run cleanly, with status 0:
// the shell's thread clicks the leave tab, then the entry.
void expectLeaveEntryEndsTheRun(int entry) {
    zv::test::TestThreads threads;
    bool returned = false;
    threads.startRun("shell", 15, [&] {
        auto frame = [](int x, int y, int pressed) {
            g_shell.pointer.x = int16_t(x);
            g_shell.pointer.y = int16_t(y);
            svUpdateMenu(pressed, 0);
        };
        frame(kLeaveTabColumn, kTabButtonRow + 10, 1);
        frame(kListColumn, leaveRowCentre(entry), 0);
        frame(kListColumn, leaveRowCentre(entry), 1);
        returned = true;
    });
    zv::RunOutcome outcome = zv::Scheduler::instance().waitForEnd();
    EXPECT_EQ(outcome.reason, zv::RunOutcome::Reason::Exit);
    EXPECT_EQ(outcome.status, zv::ExitStatus::Success);
    EXPECT_FALSE(returned);
}

TEST_F(StartMenuTest, StandbyEndsTheRun) {
    openMenu(2);
    expectLeaveEntryEndsTheRun(3);
}

TEST_F(StartMenuTest, ExitEndsTheRun) {
    openMenu(2);
    expectLeaveEntryEndsTheRun(4);
}

}  // namespace
