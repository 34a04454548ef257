// The default installation tree: every image and font the system reads is
// there and loads through Pixmora, and the pictures have the sizes the
// layouts rely on (the panel 32 rows high, stacked button states, the menu's
// art sheet with every region it reads).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pixmora.h"
#include "support/ScheduledTest.h"

namespace {

namespace fs = std::filesystem;

// The root of the staged installation tree, set by the build. Every path in these tests is
// relative to it.
const fs::path kRoot = ZORVEL_STAGED_ROOT;

// The file is read in binary mode, so CR LF line ends reach the caller unchanged, as
// TextFilesHaveTheirFormats needs.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Loads a picture through Pixmora's file loaders; null when it does not load.
struct LoadedImage {
    explicit LoadedImage(const fs::path& path) {
        // pxLoadImage runs inside zv::test::runScheduled, as the font test runs its Pixmora calls.
        // The lambda writes straight into the member, which stays null when loading fails.
        zv::test::runScheduled([&] { image = pxLoadImage(path.c_str()); });
    }
    ~LoadedImage() {
        // The image is freed only when it loaded, so a failed load leaves nothing to delete.
        if (image) pxDeleteImage(image);
    }
    PxImage* image = nullptr;
};

struct NamedImage {
    const char* path;
    int width;   // 0: any
    int height;  // 0: any
    // The height must divide evenly by this count. With 3 states, a 96-row picture gives 32 rows
    // per state; with 1 the check always passes.
    int states;  // the picture is this many states stacked vertically
};

// The images the shell, the start menu and the login screen read, with the
// sizes their layouts need.
const NamedImage kNamedImages[] = {
    {"skin/themes/default/loading.png", 480, 272, 1},
    {"skin/themes/default/loading_state.png", 304, 0, 1},
    {"skin/themes/default/bar.png", 480, 32, 1},
    {"skin/themes/default/strovia.png", 0, 0, 3},
    {"skin/themes/default/button_bar.png", 0, 0, 2},
    {"skin/themes/default/top.png", 0, 0, 1},
    {"skin/themes/default/top_left.png", 0, 0, 1},
    {"skin/themes/default/top_right.png", 0, 0, 1},
    {"skin/themes/default/bottom.png", 0, 0, 1},
    {"skin/themes/default/bottom_left.png", 0, 0, 1},
    {"skin/themes/default/bottom_right.png", 0, 0, 1},
    {"skin/themes/default/left.png", 0, 0, 1},
    {"skin/themes/default/right.png", 0, 0, 1},
    {"skin/themes/default/minimize.png", 0, 0, 3},
    {"skin/themes/default/maximize.png", 0, 0, 3},
    {"skin/themes/default/restore.png", 0, 0, 3},
    {"skin/themes/default/close_button.png", 0, 0, 3},
    {"skin/cursors/default/arrow.png", 0, 0, 1},
    {"skin/logon/default/background.png", 480, 272, 1},
    {"skin/logon/default/box.png", 0, 0, 1},
    {"skin/logon/default/box_1.png", 0, 0, 1},
    {"skin/logon/default/button_ok.png", 0, 0, 1},
    {"skin/icons/folder24.png", 24, 24, 1},
    {"usr/share/strovia/table.png", 0, 0, 1},
    {"home/bramo/background.png", 480, 272, 1},
};

TEST(InstallationTreeTest, NamedImagesLoadWithTheirLayoutSizes) {
    zv::test::resetPlatform();
    for (const NamedImage& named : kNamedImages) {
        SCOPED_TRACE(named.path);
        LoadedImage loaded(kRoot / named.path);
        // ASSERT ends the whole test at the first missing image, so later images in the table are
        // not checked in that run.
        ASSERT_NE(loaded.image, nullptr) << "missing or unreadable";
        if (named.width) {
            EXPECT_EQ(loaded.image->width, named.width);
        }
        if (named.height) {
            EXPECT_EQ(loaded.image->height, named.height);
        }
        EXPECT_EQ(loaded.image->height % named.states, 0) << "states stacked evenly";
    }
}

TEST(InstallationTreeTest, PanelPiecesFitThePanelAndTheLoginBoxesFitTheirRow) {
    zv::test::resetPlatform();
    LoadedImage start(kRoot / "skin/themes/default/strovia.png");
    LoadedImage entry(kRoot / "skin/themes/default/button_bar.png");
    LoadedImage box(kRoot / "skin/logon/default/box.png");
    LoadedImage editing(kRoot / "skin/logon/default/box_1.png");
    ASSERT_TRUE(start.image && entry.image && box.image && editing.image);
    // The sheet stacks three states, so one state is a third of its height. That state must fit
    // the 32-row panel.
    EXPECT_LE(start.image->height / 3, 32) << "one start-button state within the panel";
    EXPECT_LE(start.image->width, 34) << "the first task entry starts at column 36";
    EXPECT_LE(entry.image->height / 2, 30) << "a task entry within the panel below its top row + 2";
    // The user-name field starts at column 128, so its width must keep it short of the OK button
    // at 312. Both box pictures must match, so switching to the editing box moves nothing.
    EXPECT_LT(128 + box.image->width, 312) << "the user-name field ends before the OK button";
    EXPECT_EQ(box.image->width, editing.image->width);
    EXPECT_EQ(box.image->height, editing.image->height);
}

// Every region of the start menu's art sheet, with whether it must hold
// visible pixels.
struct SheetRegion {
    int x, y, width, height;
    const char* use;
};

const SheetRegion kSheetRegions[] = {
    {0, 0, 217, 222, "menu background"},     {0, 222, 217, 32, "tab strip"},
    {0, 285, 43, 39, "active-tab highlight"}, {1, 255, 198, 30, "hovered-row highlight"},
    {217, 0, 16, 150, "scroll track"},       {219, 150, 13, 38, "scroll thumb parts"},
    {43, 285, 8, 10, "group arrow"},         {43, 300, 24, 24, "leave icon 0"},
    {67, 300, 24, 24, "leave icon 1"},       {91, 300, 24, 24, "leave icon 2"},
    {115, 300, 24, 24, "leave icon 3"},      {139, 300, 24, 24, "leave icon 4"},
};

TEST(InstallationTreeTest, MenuSheetHasEveryRegionTheMenuReads) {
    zv::test::resetPlatform();
    LoadedImage sheet(kRoot / "usr/share/strovia/table.png");
    ASSERT_NE(sheet.image, nullptr);
    for (const SheetRegion& region : kSheetRegions) {
        SCOPED_TRACE(region.use);
        // Bounds are asserted before the pixel loop, so the loop never reads outside the sheet.
        ASSERT_LE(region.x + region.width, sheet.image->width);
        ASSERT_LE(region.y + region.height, sheet.image->height);
        int visible = 0;
        for (int y = region.y; y < region.y + region.height; ++y)
            for (int x = region.x; x < region.x + region.width; ++x)
                visible += (sheet.image->pixels[y * sheet.image->textureWidth + x] >> 24) != 0;
        EXPECT_GT(visible, 0) << "the region is empty";
    }
}

TEST(InstallationTreeTest, EveryPictureOfTheTreeLoads) {
    zv::test::resetPlatform();
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot)) {
        std::string extension = entry.path().extension().string();
        // The extension match is case-sensitive, so only lowercase .png, .jpg and .tga files are
        // loaded.
        if (extension != ".png" && extension != ".jpg" && extension != ".tga") continue;
        SCOPED_TRACE(entry.path().string());
        LoadedImage loaded(entry.path());
        EXPECT_NE(loaded.image, nullptr);
        ++pictures;
    }
    // The lower bound catches a walk that found almost nothing, such as a wrong or empty root.
    EXPECT_GT(pictures, 30);
}

TEST(InstallationTreeTest, FontsOpenAndLoad) {
    zv::test::resetPlatform();
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* path : {"skin/themes/default/font.ttf", "skin/logon/default/font.ttf"}) {
        SCOPED_TRACE(path);
        std::string full = (kRoot / path).string();
        FT_Face face = nullptr;
        // Checked with FreeType first: Pixmora stops the thread on a bad font.
        ASSERT_EQ(FT_New_Face(library, full.c_str(), 0, &face), 0);
        FT_Done_Face(face);
        zv::test::runScheduled([&] {
            PxFont* font = pxLoadFont(full.c_str());
            // This ASSERT leaves only the lambda, so the font is not used after a failed load.
            ASSERT_NE(font, nullptr);
            pxSetFontSize(font, 14);
            // A width above zero at size 14 shows that the glyphs really render, beyond the file
            // merely opening.
            EXPECT_GT(pxTextWidth(font, "Terminal"), 0);
            pxDeleteFont(font);
        });
    }
    FT_Done_FreeType(library);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    // The text is split on '\n' alone, so a trailing '\r' stays on each line, and a last line with
    // no newline still counts.
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

// The modules a build installs into usr/lib/zorvel that a favourite may start.
const std::vector<std::string> kLaunchableModules = {"usr/lib/zorvel/tellix.so"};

// The shipped menu starts only what the installation has: every shown
// favourite names an installed program; the others are hidden (shown 0).
TEST(InstallationTreeTest, MenuFileListsOnlyInstalledFavouritesWithLoadableIcons) {
    zv::test::resetPlatform();
    std::vector<std::string> menu = lines(readFile(kRoot / "usr/share/strovia/config-en"));
    int shown = 0, groups = 0;
    bool inFavourites = false;
    for (size_t i = 0; i < menu.size(); ++i) {
        const std::string& line = menu[i];
        // The END marker is tested first because its text contains "FAVORITES_ICONS". In the other
        // order, the closing line would reopen the section.
        if (line.find("END_FAVORITES_ICONS") != std::string::npos) inFavourites = false;
        else if (line.find("FAVORITES_ICONS") != std::string::npos) inFavourites = true;
        if (line.find("BASE_GROUP=") != std::string::npos) ++groups;
        if (line.find("LEAVE_TEXTS") != std::string::npos) {
            // A LEAVE_TEXTS line at index i needs lines i + 1 to i + 5 after it, that is, a size
            // of at least i + 6.
            EXPECT_GE(menu.size(), i + 6) << "five leave texts";
        }
        // Each buffer is one byte larger than its width in the format below, leaving room for the
        // terminator.
        char title[64], description[32], path[256], icon[512];
        int show = 0;
        // Lines outside the favourites section, and lines that do not yield all five fields, are
        // skipped.
        if (!inFavourites ||
            std::sscanf(line.c_str(), " SUB_ITEM=%63s %31s %255s %511s %d", title, description, path, icon, &show) != 5)
            continue;
        // Only the low byte of the last field decides whether an item is shown, so a value of 256
        // counts as hidden.
        if ((show & 0xFF) == 0) continue;
        ++shown;
        SCOPED_TRACE(icon);
        // A shown favourite must start a module from kLaunchableModules, and its icon must load.
        EXPECT_NE(std::find(kLaunchableModules.begin(), kLaunchableModules.end(), path), kLaunchableModules.end())
            << path << " is not installed";
        LoadedImage loaded(kRoot / icon);
        EXPECT_NE(loaded.image, nullptr);
    }
    EXPECT_GE(shown, 1) << "at least the terminal";
    EXPECT_GE(groups, 2);
}

TEST(InstallationTreeTest, TextFilesHaveTheirFormats) {
    // No Pixmora call is made here, so the platform is not reset.
    std::string labels = readFile(kRoot / "usr/share/logon/config-en");
    std::vector<std::string> labelLines = lines(labels);
    ASSERT_GE(labelLines.size(), 2u);
    // The CR stays on the line because lines() splits on LF only.
    EXPECT_EQ(labelLines[0].back(), '\r') << "the first label line ends in CR LF";
    std::string settings = readFile(kRoot / "home/bramo/config.ini");
    char theme[512] = {}, cursors[512] = {};
    std::vector<std::string> settingLines = lines(settings);
    ASSERT_GE(settingLines.size(), 2u);
    // The first two settings lines must be "theme = ..." and "cursors = ...", in that order. %511s
    // stops at whitespace, and the value read must name a directory under the tree.
    ASSERT_EQ(std::sscanf(settingLines[0].c_str(), "theme = %511s", theme), 1);
    ASSERT_EQ(std::sscanf(settingLines[1].c_str(), "cursors = %511s", cursors), 1);
    EXPECT_TRUE(fs::is_directory(kRoot / "skin/themes" / theme));
    EXPECT_TRUE(fs::is_directory(kRoot / "skin/cursors" / cursors));
    EXPECT_NE(readFile(kRoot / "usr/share/logon/defaults").find("user = bramo"), std::string::npos);
}

}  // namespace
