#include "kernel/zorvel/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

#include "desktop/username.h"
#include "platform/Rtc.h"

namespace zv {

namespace {

constexpr uint64_t kDefaultHeadlessFrames = 600;
constexpr uint64_t kMostFrames = 1000000000;
constexpr int kLargestWindowScale = 8;

constexpr char kHelp[] = R"(Usage: zorvel [OPTION]...
Starts the Zorvel desktop: loads the modules of an installation tree (Pixmora,
then the shell, the start menu and the login screen, and the terminal once the
shell and the menu are ready) and runs the session in a window or headless.
A tree without a shell starts the showcase module (usr/lib/zorvel/showcase.so)
instead, unless --module is given.

Installation and session:
  --root DIR          the installation tree (default: @ROOT@)
  --language LANG     language of the menu and label files, config-LANG (default: en)
  --skin NAME         login skin, skin/logon/NAME (default: default)
  --user NAME         log NAME in at once, without the login screen; NAME has
                      1 to 31 letters, digits, '_', '-' or '.', not a leading '.'
  --module PATH       also start the module at PATH of the tree after the login
                      screen (may be given more than once)
  --trace-menu        print the start menu's trace lines (the lists it reads
                      from its menu file) on stderr; without it they are dropped

Back end:
  --headless          no window: input from --script, frames to PNG files
                      (the default without a display, or with --script or --frames)
  --window            show the desktop in a window (the default with a display)
  --scale N           window scale, 1 to 8 (default: 2)
  --script FILE       input for a headless run: a script (README, "Script format")
  --output DIR        directory for the script's screenshots (default: the current one)
  --screenshot FILE   at the end, write the last shown frame to FILE as a PNG
  --record FILE       write the session's input to FILE as a script that
                      replays headless to the same frames

Time:
  --clock "YYYY-MM-DD HH:MM:SS"
                      the real-time clock's start (default: the script's clock
                      line, else the PC's local time now)
  --paced             the virtual clock never runs ahead of the wall clock
                      (always so with a window)
  --unpaced           the virtual clock runs as fast as it can (headless default)
  --frames N          end the run after N frames (vertical blanks, 59.94 per
                      second); headless without a script: 600

  --help              show this text

A headless run ends at the script's end or its quit line, or after --frames;
a run also ends when a module calls the console's exit or standby. Exit status:
0 for a run that ended so, 1 when the run failed, 2 for a bad option or script.
)";

// A window can open where an X or Wayland display is named.
bool displayAvailable() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value) return true;
    return false;
}

using Handler = std::function<std::string(RunnerOptions&, const std::string&)>;

struct Option {
    bool takesValue;
    Handler handle;  // returns a problem, or empty
};

std::string checkName(const std::string& option, const std::string& value) {
    if (desktop::isValidUserName(value)) return {};
    return option + ": \"" + value +
           "\" is not a valid name (1 to 31 letters, digits, '_', '-', '.', not a leading '.')";
}

std::string parseCount(const std::string& option, const std::string& value, uint64_t highest, uint64_t& out) {
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (error != std::errc() || end != value.data() + value.size() || out < 1 || out > highest)
        return option + ": \"" + value + "\" is not a number from 1 to " + std::to_string(highest);
    return {};
}

const std::map<std::string, Option>& options() {
    static const std::map<std::string, Option> table = {
        {"--root", {true, [](RunnerOptions& o, const std::string& v) { o.root = v; return std::string(); }}},
        {"--language", {true, [](RunnerOptions& o, const std::string& v) {
             o.settings.language = v;
             return checkName("--language", v);
         }}},
        {"--skin", {true, [](RunnerOptions& o, const std::string& v) {
             o.settings.skin = v;
             return checkName("--skin", v);
         }}},
        {"--user", {true, [](RunnerOptions& o, const std::string& v) {
             o.user = v;
             return checkName("--user", v);
         }}},
        {"--module", {true, [](RunnerOptions& o, const std::string& v) {
             o.extraModules.push_back(v);
             return std::string();
         }}},
        {"--headless", {false, [](RunnerOptions& o, const std::string&) {
             o.backend = BackendKind::Headless;
             return std::string();
         }}},
        {"--window", {false, [](RunnerOptions& o, const std::string&) {
             o.backend = BackendKind::Window;
             return std::string();
         }}},
        {"--scale", {true, [](RunnerOptions& o, const std::string& v) {
             uint64_t scale = 0;
             std::string problem = parseCount("--scale", v, kLargestWindowScale, scale);
             o.windowScale = int(scale);
             return problem;
         }}},
        {"--script", {true, [](RunnerOptions& o, const std::string& v) { o.script = v; return std::string(); }}},
        {"--output", {true, [](RunnerOptions& o, const std::string& v) {
             o.outputDirectory = v;
             return std::string();
         }}},
        {"--screenshot", {true, [](RunnerOptions& o, const std::string& v) {
             o.screenshot = v;
             return std::string();
         }}},
        {"--trace-menu", {false, [](RunnerOptions& o, const std::string&) {
             o.traceMenu = true;
             return std::string();
         }}},
        {"--record", {true, [](RunnerOptions& o, const std::string& v) { o.record = v; return std::string(); }}},
        {"--clock", {true, [](RunnerOptions& o, const std::string& v) {
             RtcDateTime start{};
             if (!parseRtcDateTime(v.c_str(), &start))
                 return "--clock: \"" + v + "\" is not a date and time as YYYY-MM-DD HH:MM:SS";
             o.clockStart = start;
             return std::string();
         }}},
        {"--paced", {false, [](RunnerOptions& o, const std::string&) { o.paced = true; return std::string(); }}},
        {"--unpaced", {false, [](RunnerOptions& o, const std::string&) { o.paced = false; return std::string(); }}},
        {"--frames", {true, [](RunnerOptions& o, const std::string& v) {
             uint64_t frames = 0;
             std::string problem = parseCount("--frames", v, kMostFrames, frames);
             o.frames = frames;
             return problem;
         }}},
    };
    return table;
}

}  // namespace

Result<CommandLine::Parsed> CommandLine::parse(const std::vector<std::string>& arguments,
                                               const std::string& defaultRoot) {
    Parsed parsed;
    parsed.options.root = defaultRoot;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i], value;
        if (name == "--help" || name == "-h") {
            parsed.helpRequested = true;
            return parsed;
        }
        size_t equals = name.find('=');
        bool inlineValue = name.compare(0, 2, "--") == 0 && equals != std::string::npos;
        if (inlineValue) value = name.substr(equals + 1), name.resize(equals);
        auto option = options().find(name);
        if (option == options().end()) return Error{"unknown option \"" + name + "\" (see zorvel --help)"};
        if (option->second.takesValue && !inlineValue) {
            if (i + 1 >= arguments.size()) return Error{name + " needs a value"};
            value = arguments[++i];
        } else if (!option->second.takesValue && inlineValue) {
            return Error{name + " takes no value"};
        }
        if (std::string problem = option->second.handle(parsed.options, value); !problem.empty()) return Error{problem};
    }
    RunnerOptions& options = parsed.options;
    if (options.backend == BackendKind::Automatic)
        options.backend = displayAvailable() && !options.script && !options.frames ? BackendKind::Window
                                                                                   : BackendKind::Headless;
    if (options.backend == BackendKind::Headless && !options.script && !options.frames)
        options.frames = kDefaultHeadlessFrames;
    return parsed;
}

std::string CommandLine::helpText(const std::string& defaultRoot) {
    std::string text = kHelp;
    text.replace(text.find("@ROOT@"), 6, defaultRoot);
    return text;
}

}  // namespace zv
