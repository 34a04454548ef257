// A module with state of its own: its start entry counts its starts and
// reports the count, the count's address and the Kernel's root to the test
// program's Probe library. Two instances each report a count of 1.
#include "TestLibraries.h"
#include "kernel/kernel.h"
#include "platform/console/moduledefinition.h"

namespace {

int g_starts = 0;

int start(uint32_t argumentLength, void* argument) {
    ++g_starts;
    probeStarted(g_starts, &g_starts, kernelGetRootDir());
    probeArgument(argumentLength, argument);
    return 0;
}

}  // namespace

ZV_MODULE("counter", ZV_EXPORTS(), ZV_IMPORTS(KERNEL, PROBE), ZV_START(start));
