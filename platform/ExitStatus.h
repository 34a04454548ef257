#pragma once
// Every status the program can end with, in one place: the run, the
// scheduler's deadlock stop and the stop on an unresolved import use these,
// and `zorvel --help` and the README list them all (kExitStatuses).
namespace zv {

enum class ExitStatus : int {
    Success = 0,
    RunFailed = 1,
    BadInput = 2,
    Deadlock = 3,
    UnresolvedImport = 70,
};

constexpr int exitCode(ExitStatus status) { return static_cast<int>(status); }

struct ExitStatusMeaning {
    ExitStatus status;
    const char* meaning;
};

// What each status means, for --help and the README, in the order listed.
// A meaning's lines are at most 72 characters.
inline constexpr ExitStatusMeaning kExitStatuses[] = {
    {ExitStatus::Success,
     "the run ended: the script's end or quit, --frames, the console's exit\n"
     "or standby, or the window closed (also for --help)"},
    {ExitStatus::RunFailed,
     "the run failed: no usable installation root or graphics library, or a\n"
     "screenshot or recording that could not be written"},
    {ExitStatus::BadInput,
     "a bad option or script, a --module that leaves the tree or cannot\n"
     "start, or no window where one was asked for (no display)"},
    {ExitStatus::Deadlock, "every thread blocked for good; stderr has the report of every thread"},
    {ExitStatus::UnresolvedImport,
     "a module called a function that no module exports; stderr names the\n"
     "library and the NID; the screenshot and recording are still written"},
};

}  // namespace zv
