// The shell's module descriptor: the library "Orvane", the libraries it
// imports (Pixmora, Kernel, the start menu's Strovia; their slots live in
// imports.cpp) and the start entry that creates "user_main".
#include "orvane/shell.h"
#include "platform/console/threads.h"

namespace {

int start(uint32_t, void*) {
    int thread =
        sceKernelCreateThread("user_main", ov::shellMain, ov::kMainThreadPriority, ov::kMainThreadStack, 0, nullptr);
    return thread < 0 ? thread : sceKernelStartThread(thread, 0, nullptr);
}

const ZvExport kExports[] = {ORVANE_EXPORTS(ZV_EXPORT_ENTRY, kOrvaneLibrary)};
const ZvLibrary kLibraries[] = {{kOrvaneLibrary, kExports, int(sizeof kExports / sizeof kExports[0])}};
const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "Orvane", kLibraries, 1, ov::importTable().data(), int(ov::importTable().size()), &start,
};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
