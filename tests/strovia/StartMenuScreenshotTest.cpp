// The start menu as a user sees it: frames drawn by svUpdateMenu over a black
// screen, compared with the reference screenshots tests/references/strovia/
// (harness/ReferenceScreenshot.h; scripts/accept-references changes them).
#include <string>

#include "platform/Display.h"
#include "platform/console/display.h"
#include "harness/ReferenceScreenshot.h"
#include "strovia/StroviaFixture.h"

namespace {

using namespace strovia_test;

std::string menuFile(int favourites) {
    std::string text = "FAVORITES_ICONS\n";
    const char* icons[] = {"icons/red.png", "icons/green.png"};
    for (int i = 0; i < favourites; ++i)
        text += "\tSUB_ITEM=Program_" + std::to_string(i) + " Does_thing_" + std::to_string(i) + " p" +
                std::to_string(i) + ".so " + icons[i % 2] + " 1\n";
    return text +
           "END_FAVORITES_ICONS\nAPPLICATIONS_ICONS\n\tBASE_GROUP=Games_and_Fun\n\tBASE_GROUP=Tools\n"
           "END_APPLICATIONS_ICONS\nLEAVE_TEXTS\n\tStay\n\tSuspend\n\tAwake\n\tStandby\n\tExit\n";
}

class StartMenuScreenshotTest : public StroviaFixture {
protected:
    void SetUp() override {
        StroviaFixture::SetUp();
        m_showFrames = true;
    }

    void expectScreenshot(const std::string& name) {
        EXPECT_FRAME_MATCHES_REFERENCE(zv::Display::instance().capture(), "strovia/" + name);
    }
};

// The first open: favourites, the thumb for seven entries at the top, row 0
// highlighted with the pointer in the list area left of the rows.
TEST_F(StartMenuScreenshotTest, FirstOpen) {
    m_world.initMenu(menuFile(7));
    pass(0, 60, false);
    expectScreenshot("first-open");
}

// Five entries: no scroll bar; the pointer on the line shared by rows 0 and
// 1 highlights row 1.
TEST_F(StartMenuScreenshotTest, FiveEntriesAndTheSharedEdge) {
    m_world.initMenu(menuFile(5));
    pass(100, 80, false);
    expectScreenshot("five-entries-row-1");
}

// Six entries: a thumb of 96 rows.
TEST_F(StartMenuScreenshotTest, SixEntries) {
    m_world.initMenu(menuFile(6));
    pass(300, 20, false);
    expectScreenshot("six-entries");
}

// Nine entries, thumb dragged to the bottom: a 24-row thumb at 162 and rows
// 4 to 8 drawn, the hovered row highlighted.
TEST_F(StartMenuScreenshotTest, NineEntriesScrolledToTheEnd) {
    m_world.initMenu(menuFile(9));
    pass(300, 70, false);
    pass(300, 70, true);
    moveHeld(3, 40);
    pass(100, 51 + 29 * 2 + 10, false);
    expectScreenshot("nine-entries-bottom");
}

// The groups tab, and the leave tab chosen on the row its button shares with
// the list area: the leave list with nothing highlighted.
TEST_F(StartMenuScreenshotTest, GroupsAndLeaveTabs) {
    m_world.initMenu(menuFile(3));
    clickAt(1 + 43 + 20, 220);
    pass(100, 100, false);
    expectScreenshot("groups-tab");
    clickAt(1 + 43 * 4 + 20, 199);
    expectScreenshot("leave-tab");
}

}  // namespace
