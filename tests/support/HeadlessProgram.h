#pragma once
// Runs a program of the build (zorvel) as a user would, without a display: a
// developer's desktop must not make test runs open windows.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// In a cross build the build's programs run under the emulator that runs the
// tests (the cross build's CMAKE_CROSSCOMPILING_EMULATOR).
#ifndef ZORVEL_PROGRAM_LAUNCHER
#define ZORVEL_PROGRAM_LAUNCHER ""
#endif

namespace zv::test {

inline std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Runs `program` with `arguments`, its standard output to `out` and its
// standard error to `err` (the same file is fine). Returns the exit status,
// or -1 when it did not exit normally.
inline int runWithoutDisplay(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& out, const std::filesystem::path& err) {
    std::string launcher = ZORVEL_PROGRAM_LAUNCHER;
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + (launcher.empty() ? "" : launcher + " ") +
                          shellQuoted(program.string());
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    command += " >" + shellQuoted(out.string());
    command += out == err ? std::string(" 2>&1") : " 2>" + shellQuoted(err.string());
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace zv::test
