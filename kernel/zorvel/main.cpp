// zorvel: the one program a user runs. It stands in for the console's
// start-up module: it loads the deliverables, offers them the Kernel library
// and runs the session on a back end.
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/zorvel/CommandLine.h"
#include "kernel/zorvel/Runner.h"

#ifndef ZORVEL_DEFAULT_ROOT
#define ZORVEL_DEFAULT_ROOT "."
#endif

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    zv::Result<zv::CommandLine::Parsed> parsed = zv::CommandLine::parse(arguments, ZORVEL_DEFAULT_ROOT);
    if (!parsed) {
        std::fprintf(stderr, "zorvel: %s\n", parsed.error().c_str());
        return zv::exitCode(zv::ExitStatus::BadInput);
    }
    if (parsed.value().helpRequested) {
        std::fputs(zv::CommandLine::helpText(ZORVEL_DEFAULT_ROOT).c_str(), stdout);
        return zv::exitCode(zv::ExitStatus::Success);
    }
    return zv::exitCode(zv::Runner(parsed.value().options).run());
}
