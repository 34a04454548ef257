#pragma once
// Everything a run of zorvel is told on its command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kernel/KernelLibrary.h"
#include "platform/console/rtc.h"

namespace zv {

// Automatic: a window when a display is available and no script or frame
// count is given, headless otherwise.
enum class BackendKind { Automatic, Headless, Window };

struct RunnerOptions {
    std::filesystem::path root;
    KernelSettings settings;
    std::optional<std::string> user;           // checked user name
    std::vector<std::string> extraModules;     // paths of the tree
    BackendKind backend = BackendKind::Automatic;
    int windowScale = 2;
    std::optional<std::filesystem::path> script;
    std::filesystem::path outputDirectory;     // empty: the current directory
    std::optional<std::filesystem::path> screenshot;
    std::optional<RtcDateTime> clockStart;
    std::optional<bool> paced;                 // unset: the back end's own choice
    std::optional<uint64_t> frames;
    std::optional<std::filesystem::path> record;
    bool traceMenu = false;                    // the start menu's trace lines to stderr
};

}  // namespace zv
