/*
 * Turns zorvel's argument list into RunnerOptions and builds its help text. parse() walks the
 * arguments once, splits an inline "--name=value", looks the name up in a table of handlers built
 * on first use, and lets each handler store and check its value; the first failure ends parsing
 * with a message. After the loop it settles the back end and a default frame count. helpText()
 * fills the default root into the usage text and appends the exit status lines.
 */
#include "kernel/zorvel/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>

#include "desktop/username.h"
#include "kernel/zorvel/WindowBackend.h"
#include "platform/ExitStatus.h"
#include "platform/Rtc.h"

namespace zv {

namespace {

// Headless runs with neither --script nor --frames stop after this many frames, about ten seconds
// at 59.94 frames per second (600 / 59.94 ≈ 10.0).
constexpr uint64_t kDefaultHeadlessFrames = 600;
// Upper bound that parseCount applies to --frames.
constexpr uint64_t kMostFrames = 1000000000;
// Upper bound that parseCount applies to --scale; the help text states the same range of 1 to 8.
constexpr int kLargestWindowScale = 8;

// The text ends at the "Exit status:" heading, under which helpText() appends the lines of
// exitStatusLines(); "@ROOT@" is replaced by the default root.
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
                      screen (may be given more than once); a PATH that leaves
                      the tree or a module that cannot start stops zorvel
  --trace-menu        print the start menu's trace lines (the lists it reads
                      from its menu file) on stderr; without it they are dropped

Back end:
  --headless          no window: input from --script, frames to PNG files
                      (the default without a display, or with --script or --frames)
  --window            show the desktop in a window (the default with a display)
  --scale N           window scale, 1 to 8 (default: 2)
  --script FILE       input from a script (README, "Script format"): headless,
                      or played at the wall clock's pace in a window
  --output DIR        directory for the script's screenshots (default: the current one)
  --screenshot FILE   at the end, write the last shown frame to FILE as a PNG
  --record FILE       write the session's input to FILE as a script that
                      replays headless to the same frames; FILE is readable by
                      its owner only (it holds what was typed, passwords too)

Time:
  --clock "YYYY-MM-DD HH:MM:SS"
                      the real-time clock's start (default: the script's clock
                      line, else the PC's local time now)
  --paced             the virtual clock never runs ahead of the wall clock
                      (always so with a window)
  --unpaced           the virtual clock runs as fast as it can (headless
                      default; a window ignores it)
  --frames N          end the run after N frames (vertical blanks, 59.94 per
                      second); headless without a script: 600

  --help              show this text

--script, --frames, --output, --screenshot and --record work headless and in
a window alike. In a window a script is the whole input (the window's keys are
not read while it plays). A run ends at the script's end or its quit line,
after --frames, when the window is closed, or when a module calls the
console's exit or standby.

Exit status:
)";
// Column at which each exit status's meaning starts, and the indent of each further line of that
// meaning.
constexpr size_t kExitStatusIndent = 6;

using Handler = std::function<Result<void>(RunnerOptions&, const std::string&)>;

// A table entry: whether the option consumes a value (the next argument or the text after '='),
// and the handler that stores it in RunnerOptions and returns an error to stop parsing.
struct Option {
    bool takesValue;
    Handler handle;
};

// An empty Result<void> is success; the message quotes both the option and the rejected value
// because this one check serves --language, --skin and --user.
Result<void> checkName(const std::string& option, const std::string& value) {
    if (desktop::isValidUserName(value)) return {};
    return Error{option + ": \"" + value +
                 "\" is not a valid name (1 to 31 letters, digits, '_', '-', '.', not a leading '.')"};
}

// Accepts only a whole decimal number from 1 to highest: std::from_chars takes no sign or leading
// spaces, and the end check rejects trailing text, so "12x" and "0" fail while "08" gives 8; a
// number too large for uint64_t fails through the error code.
Result<uint64_t> parseCount(const std::string& option, const std::string& value, uint64_t highest) {
    uint64_t count = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (error != std::errc() || end != value.data() + value.size() || count < 1 || count > highest)
        return Error{option + ": \"" + value + "\" is not a number from 1 to " + std::to_string(highest)};
    return count;
}

// "  N   meaning", each further line of the meaning indented under the first.
std::string exitStatusLines() {
    std::string lines;
    for (const ExitStatusMeaning& entry : kExitStatuses) {
        std::string number = std::to_string(exitCode(entry.status));
        // With an indent of 6, status 1 gives "  1" followed by three spaces, so the meaning
        // starts at column 6, where its further lines start too.
        lines += "  " + number + std::string(kExitStatusIndent - 2 - number.size(), ' ');
        // Every newline inside a meaning is followed by the indent, keeping multi-line meanings
        // aligned under their first line.
        for (char c : std::string_view(entry.meaning))
            lines += c == '\n' ? "\n" + std::string(kExitStatusIndent, ' ') : std::string(1, c);
        lines += "\n";
    }
    return lines;
}

const std::map<std::string, Option>& options() {
    // Built once on the first call and shared by every later parse; lookups use the exact option
    // name, after any "=value" has been cut off.
    static const std::map<std::string, Option> table = {
        {"--root", {true, [](RunnerOptions& o, const std::string& v) { o.root = v; return Result<void>(); }}},
        {"--language", {true, [](RunnerOptions& o, const std::string& v) {
             // The value is stored before it is checked; when the check fails, parse() returns the
             // error and the parsed options are discarded.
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
             // Each --module appends, so repeated ones keep their order; every other handler
             // overwrites, so the last occurrence wins (--paced then --unpaced leaves paced
             // false).
             o.extraModules.push_back(v);
             return Result<void>();
         }}},
        {"--headless", {false, [](RunnerOptions& o, const std::string&) {
             o.backend = BackendKind::Headless;
             return Result<void>();
         }}},
        {"--window", {false, [](RunnerOptions& o, const std::string&) {
             o.backend = BackendKind::Window;
             return Result<void>();
         }}},
        {"--scale", {true, [](RunnerOptions& o, const std::string& v) -> Result<void> {
             Result<uint64_t> scale = parseCount("--scale", v, kLargestWindowScale);
             // The message from parseCount already names the option and the allowed range, so it
             // is passed on unchanged.
             if (!scale) return Error{scale.error()};
             o.windowScale = int(scale.value());
             return {};
         }}},
        {"--script", {true, [](RunnerOptions& o, const std::string& v) { o.script = v; return Result<void>(); }}},
        {"--output", {true, [](RunnerOptions& o, const std::string& v) {
             o.outputDirectory = v;
             return Result<void>();
         }}},
        {"--screenshot", {true, [](RunnerOptions& o, const std::string& v) {
             o.screenshot = v;
             return Result<void>();
         }}},
        {"--trace-menu", {false, [](RunnerOptions& o, const std::string&) {
             o.traceMenu = true;
             return Result<void>();
         }}},
        {"--record", {true, [](RunnerOptions& o, const std::string& v) { o.record = v; return Result<void>(); }}},
        {"--clock", {true, [](RunnerOptions& o, const std::string& v) -> Result<void> {
             RtcDateTime start{};
             // The options get a clock start only when the text parses; otherwise the error quotes
             // the expected layout.
             if (!parseRtcDateTime(v.c_str(), &start))
                 return Error{"--clock: \"" + v + "\" is not a date and time as YYYY-MM-DD HH:MM:SS"};
             o.clockStart = start;
             return {};
         }}},
        {"--paced", {false, [](RunnerOptions& o, const std::string&) { o.paced = true; return Result<void>(); }}},
        {"--unpaced", {false, [](RunnerOptions& o, const std::string&) { o.paced = false; return Result<void>(); }}},
        {"--frames", {true, [](RunnerOptions& o, const std::string& v) -> Result<void> {
             Result<uint64_t> frames = parseCount("--frames", v, kMostFrames);
             if (!frames) return Error{frames.error()};
             // An explicit frame limit also keeps parse() from choosing a window automatically and
             // from adding the headless default.
             o.frames = frames.value();
             return {};
         }}},
    };
    return table;
}

}  // namespace

Result<CommandLine::Parsed> CommandLine::parse(const std::vector<std::string>& arguments,
                                               const std::string& defaultRoot) {
    Parsed parsed;
    // Set before the loop so that a --root argument overwrites it.
    parsed.options.root = defaultRoot;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i], value;
        // Help ends parsing at once: later arguments, even unknown ones, are not examined.
        if (name == "--help" || name == "-h") {
            parsed.helpRequested = true;
            return parsed;
        }
        size_t equals = name.find('=');
        // Only an argument starting with "--" is split, at its first '=': "--root=a=b" gives the
        // name "--root" and the value "a=b", and "--help=x" becomes "--help", which the table
        // lacks, so it is reported as unknown.
        bool inlineValue = name.compare(0, 2, "--") == 0 && equals != std::string::npos;
        if (inlineValue) value = name.substr(equals + 1), name.resize(equals);
        auto option = options().find(name);
        if (option == options().end()) return Error{"unknown option \"" + name + "\" (see zorvel --help)"};
        // A value option without '=' takes the following argument whatever it looks like, so
        // "--root --headless" sets the root to "--headless".
        if (option->second.takesValue && !inlineValue) {
            if (i + 1 >= arguments.size()) return Error{name + " needs a value"};
            value = arguments[++i];
        } else if (!option->second.takesValue && inlineValue) {
            return Error{name + " takes no value"};
        }
        // The handler's message is wrapped in a new Error because Result<void> and Result<Parsed>
        // are different types.
        if (Result<void> handled = option->second.handle(parsed.options, value); !handled)
            return Error{handled.error()};
    }
    RunnerOptions& options = parsed.options;
    // Automatic becomes a window only when WindowBackend::displayNamed() is true and neither
    // --script nor --frames was given; a script or a frame limit alone selects headless.
    if (options.backend == BackendKind::Automatic)
        options.backend = WindowBackend::displayNamed() && !options.script && !options.frames ? BackendKind::Window
                                                                                   : BackendKind::Headless;
    // Only headless runs without a script get the default frame count; an explicit --window, or
    // any script, leaves frames unset.
    if (options.backend == BackendKind::Headless && !options.script && !options.frames)
        options.frames = kDefaultHeadlessFrames;
    return parsed;
}

std::string CommandLine::helpText(const std::string& defaultRoot) {
    std::string text = kHelp;
    // Six is the length of "@ROOT@"; only its first occurrence in kHelp is replaced.
    text.replace(text.find("@ROOT@"), 6, defaultRoot);
    return text + exitStatusLines();
}

}  // namespace zv
