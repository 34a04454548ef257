// A module with state of its own: its start entry counts its starts and
// reports the count, the count's address and the Kernel's root to the test
// program's Probe library. Two instances each report a count of 1.
#include "TestLibraries.h"
#include "kernel/kernel.h"

KERNEL_EXPORTS(ZV_IMPORT_SLOT, kKernelLibrary)

namespace {

PROBE_EXPORTS(ZV_IMPORT_SLOT, kProbeLibrary)

int g_starts = 0;

int start(uint32_t argumentLength, void* argument) {
    ++g_starts;
    probeStarted(g_starts, &g_starts, kernelGetRootDir());
    probeArgument(argumentLength, argument);
    return 0;
}

const ZvImport kImports[] = {
    KERNEL_EXPORTS(ZV_IMPORT_ENTRY, kKernelLibrary) PROBE_EXPORTS(ZV_IMPORT_ENTRY, kProbeLibrary)};
const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "counter", nullptr, 0, kImports, int(sizeof kImports / sizeof kImports[0]), &start,
};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
