// Stands in for the login screen: shows itself, and after one second logs
// "demo" in through the shell and ends its thread.
#include <cstdio>

#include "TestLibraries.h"
#include "platform/console/threads.h"

namespace {

SHELL_EXPORTS(ZV_IMPORT_SLOT, kShellLibrary)

int loginMain(uint32_t, void*) {
    std::printf("login: shown\n");
    std::fflush(stdout);
    sceKernelDelayThread(1000000);
    ovBeginSession("demo");
    sceKernelExitDeleteThread(0);
}

int start(uint32_t, void*) {
    int thread = sceKernelCreateThread("user_main", loginMain, 32, 256 * 1024, 0, nullptr);
    return sceKernelStartThread(thread, 0, nullptr);
}

const ZvImport kImports[] = {SHELL_EXPORTS(ZV_IMPORT_ENTRY, kShellLibrary)};
const ZvModuleDescriptor kDescriptor = {kZvModuleDescriptorVersion, "fakelogin", nullptr, 0, kImports, 1, &start};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
