// The window back end under a virtual X display (Xvfb): zorvel opens its
// window, key presses sent to it move the stick and press Cross, the shown
// frame follows them, closing the window ends the run with status 0, and the
// session's recording replays headless to the same last frame.
//
// Skipped where Xvfb or xdotool is not installed (scripts/setup installs both).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kernel/zorvel/WindowBackend.h"
#include "platform/ExitStatus.h"
#include "support/HeadlessProgram.h"
#include "support/PngPixels.h"
#include "support/TemporaryDirectory.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using zv::test::TemporaryDirectory;
namespace fs = std::filesystem;

const fs::path kProgram = ZORVEL_PROGRAM;
const fs::path kModules = ZORVEL_TEST_MODULE_DIR;
const fs::path kStagedRoot = ZORVEL_STAGED_ROOT;

constexpr uint32_t kHeldColour = 0xFF0000FF;  // the drawing module's screen while Cross is held
constexpr uint32_t kSquareColour = 0xFFFFFFFF;
// How long to wait for Xvfb and the window to appear before giving up.
constexpr auto kPatience = 60s;
// Time given to the window to take in what was just done (wall clock: the
// window's virtual clock follows it).
constexpr auto kSettle = 700ms;

bool installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts a process with the given environment additions; returns its pid.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const fs::path& output) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
    FILE* log = std::fopen(output.c_str(), "w");
    if (log) dup2(fileno(log), STDOUT_FILENO), dup2(fileno(log), STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

int waitForExit(pid_t pid) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The exit status of a process that must end by itself; -2 (after stopping
// it) when it is still running after kPatience, so that a run that would go
// on for ever fails the test instead of hanging it.
int waitForOwnExit(pid_t pid) {
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < kPatience;) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitForExit(pid);
    return -2;
}

std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

// A virtual X display for the length of a test. Xvfb picks a free display
// number itself and writes it once it accepts connections (-displayfd), so
// tests that run side by side, or a display left over from an earlier run,
// never meet.
class VirtualDisplay {
public:
    VirtualDisplay() {
        fs::path announcement = m_scratch.path() / "display";
        m_pid = spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                      announcement);
        for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < kPatience;) {
            if (std::optional<int> number = announcedNumber(announcement)) {
                m_name = ":" + std::to_string(*number);
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
    }
    ~VirtualDisplay() {
        kill(m_pid, SIGTERM);
        waitForExit(m_pid);
    }
    // ":N", or empty when Xvfb did not come up.
    const std::string& name() const { return m_name; }

    // The id of the first window whose title holds `title`, or 0.
    unsigned long waitForWindow(const std::string& title) const {
        for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < kPatience;) {
            std::string found = commandOutput("DISPLAY=" + m_name + " xdotool search --name " + title + " 2>/dev/null");
            if (!found.empty()) return std::stoul(found);
            std::this_thread::sleep_for(100ms);
        }
        return 0;
    }

    void xdotool(const std::string& arguments) const {
        std::system(("DISPLAY=" + m_name + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
    }

    // Asks the window to close, as a window manager's close button does.
    void closeWindow(unsigned long window) const {
        Display* display = XOpenDisplay(m_name.c_str());
        ASSERT_NE(display, nullptr);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XCloseDisplay(display);
    }

private:
    // Xvfb writes the number as a line of its own; its warnings share the file.
    static std::optional<int> announcedNumber(const fs::path& file) {
        std::ifstream stream(file);
        std::string line;
        while (std::getline(stream, line))
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos && !stream.eof())
                return std::stoi(line);
        return std::nullopt;
    }

    TemporaryDirectory m_scratch;
    std::string m_name;
    pid_t m_pid = -1;
};

// Without a display a window would run for ever where no one sees it: the
// back end refuses to start and says how to run without a window.
TEST(WindowBackendTest, WithoutADisplayItRefusesAndSaysHowToRunHeadless) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    zv::Result<std::unique_ptr<zv::WindowBackend>> window = zv::WindowBackend::create(zv::WindowOptions{});
    ASSERT_FALSE(window.ok());
    EXPECT_NE(window.error().find("no display"), std::string::npos) << window.error();
    EXPECT_NE(window.error().find("--headless"), std::string::npos) << window.error();

    TemporaryDirectory tree, scratch;
    tree.copy(kStagedRoot / "usr/lib/zorvel/pixmora.so", "usr/lib/zorvel/pixmora.so");
    fs::path log = scratch.path() / "zorvel.log";
    int status = zv::test::runWithoutDisplay(kProgram, {"--window", "--root", tree.path().string()}, log, log);
    EXPECT_EQ(status, zv::exitCode(zv::ExitStatus::BadInput)) << zv::test::fileBytes(log);
    EXPECT_NE(zv::test::fileBytes(log).find("zorvel: no display"), std::string::npos) << zv::test::fileBytes(log);
}

// In a window, --frames ends the run, and a script plays at the wall clock's
// pace with its screenshots written; the window ends by itself at the end.
TEST(WindowBackendTest, FramesEndTheRunAndAScriptPlaysWithItsScreenshots) {
    if (!installed("Xvfb")) GTEST_SKIP() << "Xvfb is needed";
    TemporaryDirectory tree, scratch;
    tree.copy(kStagedRoot / "usr/lib/zorvel/pixmora.so", "usr/lib/zorvel/pixmora.so");
    tree.copy(kModules / "drawer.so", "usr/lib/zorvel/drawer.so");
    fs::path script = scratch.write("draw.script",
                                    "hold 3 stick 10 20 cross\n"
                                    "screenshot held.png\n"
                                    "wait 3\n"
                                    "screenshot rest.png\n");
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not come up";
    const std::vector<std::string> environment = {"DISPLAY=" + display.name(), "ASAN_OPTIONS=detect_leaks=0"};
    const std::vector<std::string> common = {kProgram.string(), "--window",  "--root", tree.path().string(),
                                             "--module",        "usr/lib/zorvel/drawer.so"};

    std::vector<std::string> framed = common;
    fs::path last = scratch.path() / "last.png";
    framed.insert(framed.end(), {"--frames", "30", "--screenshot", last.string()});
    pid_t zorvel = spawn(framed, environment, scratch.path() / "frames.log");
    ASSERT_EQ(waitForOwnExit(zorvel), 0) << zv::test::fileBytes(scratch.path() / "frames.log");
    EXPECT_EQ(zv::test::readPng(last).at(128 + 4, 128 + 4), kSquareColour);

    std::vector<std::string> scripted = common;
    scripted.insert(scripted.end(), {"--script", script.string(), "--output", (scratch.path() / "shots").string()});
    zorvel = spawn(scripted, environment, scratch.path() / "script.log");
    ASSERT_EQ(waitForOwnExit(zorvel), 0) << zv::test::fileBytes(scratch.path() / "script.log");
    zv::test::PngPixels held = zv::test::readPng(scratch.path() / "shots/held.png");
    ASSERT_EQ(held.width, 480) << zv::test::fileBytes(scratch.path() / "script.log");
    EXPECT_EQ(held.at(10, 20), kSquareColour) << "the script's stick";
    EXPECT_EQ(held.at(9, 20), kHeldColour) << "the script's Cross";
    zv::test::PngPixels rest = zv::test::readPng(scratch.path() / "shots/rest.png");
    ASSERT_EQ(rest.width, 480);
    EXPECT_EQ(rest.at(128 + 4, 128 + 4), kSquareColour) << "the stick at rest";
}

TEST(WindowBackendTest, KeysDriveTheFrameClosingEndsTheRunAndTheRecordingReplays) {
    if (!installed("Xvfb") || !installed("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    TemporaryDirectory tree, scratch;
    tree.copy(kStagedRoot / "usr/lib/zorvel/pixmora.so", "usr/lib/zorvel/pixmora.so");
    tree.copy(kModules / "drawer.so", "usr/lib/zorvel/drawer.so");
    fs::path recording = scratch.path() / "session.txt", last = scratch.path() / "window.png";

    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not come up";
    // The system's own libraries behind SDL (D-Bus, the X client) keep
    // allocations until the process ends; they are not ours to check here.
    pid_t zorvel = spawn({kProgram.string(), "--window", "--root", tree.path().string(), "--module",
                          "usr/lib/zorvel/drawer.so", "--record", recording.string(), "--screenshot", last.string()},
                         {"DISPLAY=" + display.name(), "ASAN_OPTIONS=detect_leaks=0"}, scratch.path() / "window.log");
    unsigned long window = display.waitForWindow("Zorvel");
    ASSERT_NE(window, 0u) << "no window appeared";

    // The window exists before SDL has set it up and shown a frame; key
    // presses from then on reach it. The right arrow pushes the stick fully
    // right; Z holds Cross. Repeats of a held key change nothing.
    std::this_thread::sleep_for(kSettle);
    display.xdotool("keydown --window " + std::to_string(window) + " Right");
    std::this_thread::sleep_for(kSettle);
    display.xdotool("keydown --window " + std::to_string(window) + " z");
    std::this_thread::sleep_for(kSettle);
    display.closeWindow(window);
    ASSERT_EQ(waitForExit(zorvel), 0) << zv::test::fileBytes(scratch.path() / "window.log");

    zv::test::PngPixels shown = zv::test::readPng(last);
    ASSERT_EQ(shown.width, 480);
    EXPECT_EQ(shown.at(0, 0), kHeldColour) << "Cross held";
    EXPECT_EQ(shown.at(255 + 4, 128 + 4), kSquareColour) << "the square follows the stick to x 255";
    EXPECT_NE(shown.at(128 + 4, 128 + 4), kSquareColour) << "and has left the middle";

    fs::path replayed = scratch.path() / "replayed.png";
    pid_t replay = spawn({kProgram.string(), "--headless", "--root", tree.path().string(), "--module",
                          "usr/lib/zorvel/drawer.so", "--script", recording.string(), "--screenshot", replayed.string()},
                         {}, scratch.path() / "replay.log");
    ASSERT_EQ(waitForExit(replay), 0) << zv::test::fileBytes(scratch.path() / "replay.log");
    EXPECT_EQ(zv::test::fileBytes(last), zv::test::fileBytes(replayed)) << "the replay shows the same last frame";
}

}  // namespace
