#pragma once
// The options of zorvel: parsing and the --help text.
#include <string>
#include <vector>

#include "platform/Result.h"
#include "kernel/zorvel/RunnerOptions.h"

namespace zv {

class CommandLine {
public:
    struct Parsed {
        bool helpRequested = false;
        RunnerOptions options;
    };

    // Parses the arguments after the program's name. Every option takes its
    // value as the next argument or after "="; a bad option or value fails
    // with a message naming it.
    static Result<Parsed> parse(const std::vector<std::string>& arguments, const std::string& defaultRoot);

    static std::string helpText(const std::string& defaultRoot);
};

}  // namespace zv
