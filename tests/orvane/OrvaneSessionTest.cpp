// The shell's session steps called directly: the settings lines and their
// edge cases, the login hand-off with the user-name rule, the loading bar's
// widths and when the clock is rebuilt.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "orvane/shell.h"

namespace {

struct Directories {
    std::string theme, cursors;
};

Directories readSettingsText(const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    OvTheme theme{};
    OvPointer pointer{};
    ov::readSettingsFrom(file, theme, pointer);
    std::fclose(file);
    return {theme.themeDir, pointer.cursorDir};
}

// The cut a directory buffer makes of a longer text.
std::string cut(const std::string& text, size_t bytes) { return text.substr(0, bytes - 1); }

TEST(OrvaneSettingsTest, LinesGiveTheThemeAndCursorDirectories) {
    const std::string longWord(503, 'a');
    struct Case {
        const char* name;
        std::string text;
        Directories expected;
    };
    const Case cases[] = {
        {"both lines", "theme = default\ncursors = default\n", {"skin/themes/default", "skin/cursors/default"}},
        {"no blanks", "theme=classic\ncursors=plain\n", {"skin/themes/classic", "skin/cursors/plain"}},
        {"blanks end the word", "theme = my theme\ncursors = big arrows\n", {"skin/themes/my", "skin/cursors/big"}},
        {"only the theme line", "theme = blue\n", {"skin/themes/blue", "skin/cursors/blue"}},
        {"second line does not match", "theme = blue\ncursor = red\n", {"skin/themes/blue", "skin/cursors/blue"}},
        {"lines swapped", "cursors = red\ntheme = blue\n", {"skin/themes/", "skin/cursors/"}},
        {"empty file", "", {"skin/themes/", "skin/cursors/"}},
        {"lines after the second are ignored", "theme = a\ncursors = b\ntheme = c\n", {"skin/themes/a", "skin/cursors/b"}},
        // The first 511 characters are the first line, the rest the second,
        // which does not match: the cursor set is named like the theme, and
        // its directory is cut to its buffer.
        {"first line longer than 511", "theme = " + longWord + std::string(89, 'b') + "\ncursors = x\n",
         {"skin/themes/" + longWord, cut("skin/cursors/" + longWord, sizeof OvPointer{}.cursorDir)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directories read = readSettingsText(c.text);
        EXPECT_EQ(read.theme, c.expected.theme);
        EXPECT_EQ(read.cursors, c.expected.cursors);
    }
}

TEST(OrvaneSettingsTest, WithoutAFileTheDefaultsAreUsed) {
    OvTheme theme{};
    OvPointer pointer{};
    ov::useFallbackSettings(theme, pointer);
    EXPECT_STREQ(theme.themeDir, "skin/themes/default");
    EXPECT_STREQ(pointer.cursorDir, "skin/cursors/default");
}

// One process, one shell: the cases run in order on the module's state.
TEST(OrvaneSessionTest, BeginSessionTakesOnlyNamesTheRuleAllows) {
    EXPECT_STREQ(ovGetUserName(), "") << "before any login";
    EXPECT_STREQ(ovGetThemeDir()->themeDir, "");
    EXPECT_EQ(ovGetThemeDir()->font, nullptr);
    EXPECT_EQ(ovGetShellThreadId(), 0);

    const std::string tooLong(32, 'b');
    for (const char* refused : {"", "../etc", ".hidden", "home/bramo", "bra mo", tooLong.c_str()}) {
        SCOPED_TRACE(refused);
        testing::internal::CaptureStderr();
        ovBeginSession(refused);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("refused the user name"), std::string::npos) << message;
        EXPECT_STREQ(ovGetUserName(), "");
        EXPECT_EQ(ov::shell().loggedIn.load(), 0);
    }

    ovBeginSession(std::string(31, 'b').c_str());
    EXPECT_EQ(ovGetUserName(), std::string(31, 'b')) << "31 characters fit";
    EXPECT_EQ(ov::shell().loggedIn.load(), 1);
    ovBeginSession("bramo");
    EXPECT_STREQ(ovGetUserName(), "bramo") << "a later call replaces the name";
    testing::internal::CaptureStderr();
    ovBeginSession("../bramo");
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(ovGetUserName(), "bramo") << "a refused later name changes nothing";
}

TEST(OrvaneLoadingTest, BarGrowsBy52PixelsAndIsWholeAtState5) {
    const int expected[] = {0, 52, 104, 156, 208, 304, 0, 0};
    for (int16_t state = 0; state <= 7; ++state)
        EXPECT_EQ(ov::progressWidth(state, 304), expected[state]) << "state " << state;
}

TEST(OrvaneClockTest, RebuiltWhenTheMinuteChangesOnly) {
    struct Case {
        RtcDateTime last, now;
        bool rebuilt;
    };
    const Case cases[] = {
        {{2025, 3, 14, 9, 5, 59}, {2025, 3, 14, 9, 6, 0}, true},
        {{2025, 3, 14, 23, 59, 59}, {2025, 3, 15, 0, 0, 0}, true},
        {{2025, 3, 14, 9, 5, 0}, {2025, 3, 14, 9, 5, 59}, false},
        {{2025, 3, 14, 9, 5, 0}, {2025, 3, 14, 10, 5, 0}, false},  // an hour later, same minute
    };
    for (const Case& c : cases)
        EXPECT_EQ(ov::clockNeedsRebuild(c.last, c.now), c.rebuilt)
            << c.last.hour << ":" << c.last.minute << " -> " << c.now.hour << ":" << c.now.minute;
}

}  // namespace
