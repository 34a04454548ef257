// zorvel's options: values, defaults, problems, and a --help that names them all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include "kernel/zorvel/CommandLine.h"
#include "platform/ExitStatus.h"
#include "support/PngPixels.h"

namespace {

using zv::CommandLine;

// Parses with "/default/root" as the fallback root and returns only the options. A parse error is
// recorded as a non-fatal failure that carries the message, and default-constructed options come
// back, so the calling test keeps going and its own checks then fail against those defaults.
zv::RunnerOptions parsed(const std::vector<std::string>& arguments) {
    zv::Result<CommandLine::Parsed> result = CommandLine::parse(arguments, "/default/root");
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
    return result.ok() ? result.value().options : zv::RunnerOptions();
}

// The "--name value" and "--name=value" forms are mixed on purpose. The flags that take no value
// (--window, --unpaced, --trace-menu) sit between valued options, which shows they do not swallow
// the next argument.
TEST(CommandLineTest, EveryOptionTakesItsValue) {
    zv::RunnerOptions options = parsed({"--root", "/srv/tree", "--language=de", "--skin", "night", "--user",
                                        "bramo", "--module", "usr/lib/zorvel/a.so", "--module=b.so", "--window",
                                        "--scale", "3", "--script", "s.txt", "--output", "out", "--screenshot",
                                        "end.png", "--clock", "2024-05-06 07:08:09", "--unpaced", "--frames",
                                        "120", "--record", "rec.txt", "--trace-menu"});
    EXPECT_EQ(options.root, "/srv/tree");
    EXPECT_EQ(options.settings.language, "de");
    EXPECT_EQ(options.settings.skin, "night");
    EXPECT_EQ(options.user, "bramo");
    // Two --module options accumulate in command-line order instead of the later one replacing the
    // earlier; one is given as a separate argument, the other joined with '='.
    EXPECT_EQ(options.extraModules, (std::vector<std::string>{"usr/lib/zorvel/a.so", "b.so"}));
    EXPECT_EQ(options.backend, zv::BackendKind::Window);
    EXPECT_EQ(options.windowScale, 3);
    EXPECT_EQ(options.script, "s.txt");
    EXPECT_EQ(options.outputDirectory, "out");
    EXPECT_EQ(options.screenshot, "end.png");
    ASSERT_TRUE(options.clockStart.has_value());
    // Only the minute is checked; it comes from the time part, so the date and time, which contain
    // a space, must arrive as one argument.
    EXPECT_EQ(options.clockStart->minute, 8);
    // --unpaced gives an explicit false, which differs from leaving paced unset as in Defaults.
    EXPECT_EQ(options.paced, false);
    EXPECT_EQ(options.frames, 120u);
    EXPECT_EQ(options.record, "rec.txt");
    EXPECT_TRUE(options.traceMenu);
}

// The default back end depends on the environment, so both display variables are removed first;
// otherwise a desktop session would turn the default into Window.
TEST(CommandLineTest, Defaults) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    zv::RunnerOptions options = parsed({});
    EXPECT_EQ(options.root, "/default/root");
    EXPECT_EQ(options.settings.language, "en");
    EXPECT_EQ(options.settings.skin, "default");
    EXPECT_EQ(options.backend, zv::BackendKind::Headless);
    EXPECT_FALSE(options.user.has_value());
    // Without --paced or --unpaced, paced stays empty rather than taking either value.
    EXPECT_FALSE(options.paced.has_value());
    EXPECT_FALSE(options.traceMenu) << "the start menu's trace lines are dropped";
    EXPECT_EQ(options.frames, 600u) << "a headless run without a script ends by itself";
    // The 600-frame default applies only without a script: with --script, frames stays unset.
    EXPECT_FALSE(parsed({"--script", "s.txt"}).frames.has_value()) << "the script says when to end";
}

// Window is the default only while DISPLAY is set and neither a script nor a frame count asks for
// a bounded run. The value ":99" need not name a working display, because choosing the back end
// here opens nothing.
TEST(CommandLineTest, WindowByDefaultWhereADisplayIsAndNoScriptOrFrameCount) {
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":99", 1);
    EXPECT_EQ(parsed({}).backend, zv::BackendKind::Window);
    EXPECT_EQ(parsed({"--script", "s.txt"}).backend, zv::BackendKind::Headless);
    EXPECT_EQ(parsed({"--frames", "10"}).backend, zv::BackendKind::Headless);
    EXPECT_EQ(parsed({"--headless"}).backend, zv::BackendKind::Headless);
    // With both variables gone the default falls back to Headless, but an explicit --window is
    // still honoured.
    unsetenv("DISPLAY");
    EXPECT_EQ(parsed({}).backend, zv::BackendKind::Headless);
    EXPECT_EQ(parsed({"--window"}).backend, zv::BackendKind::Window) << "asked for: fails later if no display opens";
}

TEST(CommandLineTest, ProblemsNameTheOptionAndValue) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each message is a fragment that the error must contain. Some fragments are partial (e.g.
    // "--frames: \"12x\""), leaving the rest of the wording free. The 33-character user name is
    // one of the refused cases.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"--root"}, "--root needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--scale", "9"}, "--scale: \"9\" is not a number from 1 to 8"},
        {{"--frames", "0"}, "--frames: \"0\" is not a number from 1"},
        {{"--frames", "12x"}, "--frames: \"12x\""},
        {{"--clock", "yesterday"}, "--clock: \"yesterday\" is not a date and time"},
        {{"--user", ""}, "--user: \"\" is not a valid name"},
        {{"--user", ".hidden"}, "--user: \".hidden\" is not a valid name"},
        {{"--user", "a/b"}, "--user: \"a/b\""},
        {{"--user", "toolongtoolongtoolongtoolong12345"}, "is not a valid name"},
        {{"--user", "two words"}, "is not a valid name"},
        {{"--language", "../en"}, "--language: \"../en\" is not a valid name"},
        {{"--skin", "x/y"}, "--skin: \"x/y\" is not a valid name"},
    };
    for (const Case& c : cases) {
        // parse is called directly with its own root instead of through parsed(), which would turn
        // the expected failure into a test failure.
        zv::Result<CommandLine::Parsed> result = CommandLine::parse(c.arguments, "/root");
        // Stops at the first case that wrongly succeeds, before error() is read from an ok result.
        ASSERT_FALSE(result.ok()) << c.arguments[0];
        EXPECT_NE(result.error().find(c.message), std::string::npos) << result.error();
    }
    // Upper and lower case letters, digits, '_', '-' and '.' are all accepted inside a name; among
    // the cases only a leading '.' is refused.
    EXPECT_EQ(parsed({"--user", "Ab_3-x.y"}).user, "Ab_3-x.y");
    // A 31-character name passes while the 33-character one above is refused.
    EXPECT_EQ(parsed({"--user", "abcdefghijklmnopqrstuvwxyz01234"}).user->size(), 31u);
}

TEST(CommandLineTest, HelpNamesEveryOption) {
    // --help after a valid option and before an unknown one still gives an ok result with
    // helpRequested set, so the unknown option does not make the parse fail.
    zv::Result<CommandLine::Parsed> result = CommandLine::parse({"--frames", "3", "--help", "--bogus"}, "/r");
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().helpRequested);
    // helpText receives the root path to show, and a distinct path makes its presence checkable.
    std::string help = CommandLine::helpText("/the/staged/root");
    for (const char* option : {"--root", "--language", "--skin", "--user", "--module", "--headless", "--window",
                               "--scale", "--script", "--output", "--screenshot", "--record", "--clock", "--paced",
                               "--unpaced", "--frames", "--trace-menu", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(help.find("/the/staged/root"), std::string::npos);
}

// Every status the program can end with is listed by --help and by the
// README's table ("| 70 | ..."), so neither falls behind the enum.
TEST(CommandLineTest, HelpAndReadmeListEveryExitStatus) {
    std::string help = CommandLine::helpText("/r");
    // ZORVEL_SOURCE_DIR is a compile-time path to the source tree. An empty read means the README
    // was not found, and the ASSERT stops there rather than failing once per status.
    std::string readme = zv::test::fileBytes(std::filesystem::path(ZORVEL_SOURCE_DIR) / "README.md");
    ASSERT_FALSE(readme.empty());
    for (const zv::ExitStatusMeaning& entry : zv::kExitStatuses) {
        std::string number = std::to_string(zv::exitCode(entry.status));
        // The leading newline and the trailing space or " |" anchor the number to a help line or a
        // table row, so that "7" cannot match inside "70".
        EXPECT_NE(help.find("\n  " + number + " "), std::string::npos) << number;
        EXPECT_NE(readme.find("\n| " + number + " |"), std::string::npos) << number;
    }
}

}  // namespace
