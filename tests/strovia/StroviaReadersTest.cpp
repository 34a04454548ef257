// The readers of the start menu's file over small menu files: which lines
// become entries, what the list surfaces hold, over-long fields, missing
// files and sections.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>

#include "platform/DebugScreen.h"
#include "platform/Display.h"
#include "strovia/StroviaFixture.h"

namespace {

using namespace strovia_test;

constexpr int kRow = 29;

std::string itemLine(const std::string& title, const std::string& path, const std::string& icon,
                     const std::string& shown) {
    return "\tSUB_ITEM=" + title + " Description " + path + " " + icon + " " + shown + "\n";
}

class StroviaReadersTest : public StroviaFixture {
protected:
    SvMenuList readItems() {
        SvMenuList list{};
        zv::test::runScheduled([&] { list = ListItems("FAVORITES_ICONS", g_shell.theme.font); });
        return kept(list);
    }
    SvMenuList readGroups() {
        SvMenuList list{};
        zv::test::runScheduled([&] { list = ListGroups("APPLICATIONS_ICONS", g_shell.theme.font, table()); });
        return list;
    }
    PxImage* readLeaveTexts() {
        PxImage* surface = nullptr;
        zv::test::runScheduled([&] { surface = ListLeaveTexts(g_shell.theme.font, table()); });
        return surface;
    }
    PxImage* table() {
        if (!m_table) m_table = kernelLoadImage("usr/share/strovia/table.png");
        return m_table;
    }
    static std::vector<std::string> paths(const SvMenuList& list) {
        std::vector<std::string> result;
        for (int k = 0; k < list.count; ++k) result.push_back(list.launchTable[k].path);
        return result;
    }

    PxImage* m_table = nullptr;
};

// The low byte of the fifth field decides; a line short of five fields is
// hidden; the next shown line takes a hidden line's place, in both passes.
TEST_F(StroviaReadersTest, ShownValuesAndShortLinesDecideWhichItemsAreListed) {
    writeMenuFile("FAVORITES_ICONS\n" +
                  itemLine("One", "one.so", "icons/red.png", "1") +
                  itemLine("Zero", "zero.so", "icons/red.png", "0") +
                  itemLine("Wrapped", "wrapped.so", "icons/red.png", "256") +
                  itemLine("Odd", "odd.so", "icons/green.png", "257") +
                  "\tSUB_ITEM=Short Description short.so icons/red.png\n" +
                  "\tSUB_ITEM=Shorter\n" +
                  "\tnoise SUB_ITEM=Prefixed Description prefixed.so icons/red.png 1\n" +
                  itemLine("Negative", "negative.so", "icons/green.png", "-1") +
                  "END_FAVORITES_ICONS\n");
    SvMenuList list = readItems();
    EXPECT_EQ(paths(list), (std::vector<std::string>{"one.so", "odd.so", "negative.so"}));
    ASSERT_NE(list.surface, nullptr);
    EXPECT_EQ(list.surface->width, 217);
    EXPECT_EQ(list.surface->height, 3 * kRow);
    // Each row shows its own icon at (8, y + 3), whole, and nothing left of it.
    for (auto [row, colour] : {std::pair{0, kRed}, std::pair{1, kGreen}, std::pair{2, kGreen}}) {
        EXPECT_EQ(pixelOf(list.surface, 8, kRow * row + 3), colour) << row;
        EXPECT_EQ(pixelOf(list.surface, 31, kRow * row + 26), colour) << row;
        EXPECT_EQ(pixelOf(list.surface, 7, kRow * row + 3), 0u) << row;
        EXPECT_EQ(pixelOf(list.surface, 8, kRow * row + 2), 0u) << row;
        EXPECT_TRUE(hasDarkInk(list.surface, 34, kRow * row + 3, 200, kRow * row + 15)) << "title of row " << row;
    }
}

// Only the lines between the first header line and its end line count; a
// header is found anywhere in a line.
TEST_F(StroviaReadersTest, ItemsOutsideTheSectionAreNotListed) {
    writeMenuFile(itemLine("Before", "before.so", "icons/red.png", "1") +
                  "# the -- FAVORITES_ICONS -- of this file\n" +
                  itemLine("Inside", "inside.so", "icons/red.png", "1") +
                  "\tBASE_GROUP=NotAnItem\n" +
                  "  END_FAVORITES_ICONS trailing\n" +
                  itemLine("After", "after.so", "icons/red.png", "1") +
                  "FAVORITES_ICONS\n" + itemLine("Second", "second.so", "icons/red.png", "1"));
    EXPECT_EQ(paths(readItems()), (std::vector<std::string>{"inside.so"}));
}

// Fields longer than their buffers are cut there; the fields after them are
// still read in their places, so the entry keeps its shown value and path.
TEST_F(StroviaReadersTest, OverLongFieldsAreCutWithoutShiftingTheOthers) {
    std::string longPath = "dir/" + std::string(300, 'p') + ".so";
    std::string longIcon = "icons/" + std::string(600, 'i') + ".png";
    writeMenuFile("FAVORITES_ICONS\n\tSUB_ITEM=" + std::string(100, 'T') + " " + std::string(50, 'd') + " " +
                  longPath + " " + longIcon + " 1\n" + itemLine("Next", "next.so", "icons/green.png", "1") +
                  "END_FAVORITES_ICONS\n");
    SvMenuList list;
    std::string messages = stderrOf([&] { list = kept(ListItems("FAVORITES_ICONS", g_shell.theme.font)); });
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(std::string(list.launchTable[0].path), longPath.substr(0, 255));
    EXPECT_EQ(std::string(list.launchTable[1].path), "next.so");
    EXPECT_EQ(pixelOf(list.surface, 8, kRow + 3), kGreen);
    EXPECT_NE(messages.find(longIcon.substr(0, 40)), std::string::npos) << "the missing icon is named: " << messages;
}

// Descriptions are drawn at size 10 in grey, titles at the size the shell
// left; afterwards the font is at 12 again.
TEST_F(StroviaReadersTest, TheFontIsBackAtTwelveAfterTheItems) {
    writeMenuFile("FAVORITES_ICONS\n" + itemLine("Title", "a.so", "icons/red.png", "1") + "END_FAVORITES_ICONS\n");
    zv::test::runScheduled([] { zv::px::pxSetFontSize(g_shell.theme.font, 12); });
    SvMenuList list = readItems();
    EXPECT_EQ(g_shell.theme.font->face->size->metrics.y_ppem, 12);
    bool grey = false;
    for (int y = 15; y < 29 && !grey; ++y)
        for (int x = 34; x < 217 && !grey; ++x) grey = (pixelOf(list.surface, x, y) & 0xFFFFFF) == 0xC0C0C0;
    EXPECT_TRUE(grey) << "the description in light grey below the title";
}

// No file, or no section: an empty list whose surface exists with no rows.
TEST_F(StroviaReadersTest, MissingFileOrSectionGivesEmptyListsWithSurfaces) {
    SvMenuList items{}, groups{};
    std::string messages = stderrOf([&] {
        items = kept(ListItems("FAVORITES_ICONS", g_shell.theme.font));
        groups = ListGroups("APPLICATIONS_ICONS", g_shell.theme.font, nullptr);
    });
    EXPECT_NE(messages.find("usr/share/strovia/config-en"), std::string::npos) << messages;
    for (const SvMenuList& list : {items, groups}) {
        EXPECT_EQ(list.count, 0);
        ASSERT_NE(list.surface, nullptr);
        EXPECT_EQ(list.surface->height, 0);
    }
    writeMenuFile("APPLICATIONS_ICONS\n\tBASE_GROUP=Games\nEND_APPLICATIONS_ICONS\n");
    items = readItems();
    EXPECT_EQ(items.count, 0);
    ASSERT_NE(items.surface, nullptr);
    EXPECT_EQ(items.surface->height, 0);
    writeMenuFile("FAVORITES_ICONS\nEND_FAVORITES_ICONS\n");
    EXPECT_EQ(readItems().count, 0) << "an empty section";
}

// So many entries that 29 rows each pass the 16-bit height: an empty list
// and a message instead of a wrapped height.
TEST_F(StroviaReadersTest, AListTooLongForOneSurfaceStaysEmpty) {
    std::string text = "APPLICATIONS_ICONS\n";
    for (int i = 0; i < 1200; ++i) text += "\tBASE_GROUP=G\n";
    writeMenuFile(text + "END_APPLICATIONS_ICONS\n");
    SvMenuList groups{};
    std::string messages = stderrOf([&] { groups = ListGroups("APPLICATIONS_ICONS", g_shell.theme.font, table()); });
    EXPECT_EQ(groups.count, 0);
    ASSERT_NE(groups.surface, nullptr);
    EXPECT_EQ(groups.surface->height, 0);
    EXPECT_NE(messages.find("1200"), std::string::npos) << messages;
}

// Group lines: underscores shown as spaces (no ink below the baseline, where
// an underscore would be), END_BASE_GROUP lines and lines inside a group are
// not groups, and a group line without "=" is a group without a name.
TEST_F(StroviaReadersTest, GroupsListTheirNamesWithSpaces) {
    writeMenuFile("APPLICATIONS_ICONS\n"
                  "\tBASE_GROUP=Games_and_Fun\n"
                  "\t\tSUB_ITEM=Chess Board chess.so icons/red.png 1\n"
                  "\tEND_BASE_GROUP\n"
                  "\tMY_BASE_GROUP\n"
                  "\tBASE_GROUP=Tools\n"
                  "\tEND_BASE_GROUP\n"
                  "END_APPLICATIONS_ICONS\n"
                  "\tBASE_GROUP=Outside\n");
    SvMenuList groups = readGroups();
    ASSERT_EQ(groups.count, 3);
    EXPECT_EQ(groups.launchTable, nullptr);
    EXPECT_EQ(groups.surface->height, 3 * kRow);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(pixelOf(groups.surface, 8, kRow * row + 3), kBlue) << "folder icon of row " << row;
        EXPECT_TRUE(hasOpaquePixel(groups.surface, 188, kRow * row + 9, 196, kRow * row + 19)) << "arrow " << row;
    }
    EXPECT_TRUE(hasDarkInk(groups.surface, 34, 5, 180, 19)) << "Games and Fun";
    EXPECT_FALSE(hasDarkInk(groups.surface, 34, 20, 180, 29)) << "no underscores below the baseline";
    EXPECT_FALSE(hasDarkInk(groups.surface, 34, kRow, 180, 2 * kRow)) << "the group without a name";
    EXPECT_TRUE(hasDarkInk(groups.surface, 34, 2 * kRow + 5, 180, 2 * kRow + 19)) << "Tools";
}

// The first tokens of the five lines after the header, whatever those lines
// hold; rows of lines that are missing stay without text but keep their icons.
TEST_F(StroviaReadersTest, LeaveTextsAreTheFirstTokensOfFiveLines) {
    writeMenuFile("LEAVE_TEXTS\n\tStand_still ignored words\n\n\tBASE_GROUP=Third\n");
    PxImage* leave = readLeaveTexts();
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->width, 217);
    EXPECT_EQ(leave->height, 148);
    EXPECT_TRUE(hasDarkInk(leave, 34, 5, 200, 20)) << "Stand still";
    EXPECT_FALSE(hasDarkInk(leave, 34, 21, 200, 29)) << "no underscore";
    EXPECT_FALSE(hasDarkInk(leave, 34, kRow, 200, 2 * kRow)) << "an empty line";
    EXPECT_TRUE(hasDarkInk(leave, 34, 2 * kRow + 5, 200, 2 * kRow + 20)) << "a line of any kind";
    for (int row : {3, 4}) EXPECT_FALSE(hasDarkInk(leave, 34, kRow * row, 200, kRow * row + kRow)) << row;
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(hasOpaquePixel(leave, 8, kRow * row + 3, 32, kRow * row + 27)) << "icon " << row;
}

// Trace lines go through the debug-text printer, which nothing has set up:
// to stderr when the run asked for them, otherwise nowhere, and never into
// video memory (where the shell's first frame buffer lies).
TEST_F(StroviaReadersTest, TraceLinesGoToStderrOnlyWhenAskedAndNeverToTheScreen) {
    writeMenuFile("FAVORITES_ICONS\n" + itemLine("One", "one.so", "icons/red.png", "1") + "END_FAVORITES_ICONS\n");
    const std::string trace = "ListItems(0x0, 0x0, FAVORITES_ICONS)\n\"icons/red.png\"\n";
    std::vector<uint8_t> videoBefore(zv::vramBase(), zv::vramBase() + zv::kVramBytes);
    std::string dropped = stderrOf([&] { kept(ListItems("FAVORITES_ICONS", g_shell.theme.font)); });
    EXPECT_EQ(dropped.find("ListItems"), std::string::npos) << dropped;
    zv::setTextBeforeDebugScreen(zv::TextBeforeDebugScreen::ToStderr);
    std::string shown = stderrOf([&] { kept(ListItems("FAVORITES_ICONS", g_shell.theme.font)); });
    EXPECT_NE(shown.find(trace), std::string::npos) << shown;
    EXPECT_TRUE(std::equal(videoBefore.begin(), videoBefore.end(), zv::vramBase())) << "nothing drawn";
}

}  // namespace
