#pragma once
// What the Kernel library asks of the program that hosts it: the work behind
// kernelModuleReady and kernelLaunch, which belongs to the start-up sequence.
#include <cstdint>
#include <filesystem>

namespace zv {

class KernelHost {
public:
    virtual ~KernelHost() = default;

    // A module has reported that it is ready.
    virtual void moduleReported() = 0;

    // Loads and starts a fresh instance of the module file `file` (already
    // known to lie inside the installation tree). Prints a message and returns
    // -1 when it cannot; otherwise returns the instance's number.
    virtual int launchModule(const std::filesystem::path& file, uint32_t argumentLength, const void* argument) = 0;
};

}  // namespace zv
