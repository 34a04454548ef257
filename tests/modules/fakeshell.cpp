// Stands in for the shell at start-up: waits for ovBeginSession as the shell
// does (looking every 300 ms), reports ready, then runs one pass per vblank.
#include <cstdio>
#include <cstring>

#include "TestLibraries.h"
#include "kernel/kernel.h"
#include "platform/console/display.h"
#include "platform/console/threads.h"

KERNEL_EXPORTS(ZV_IMPORT_SLOT, kKernelLibrary)

namespace {

char g_userName[32];
volatile bool g_loggedIn = false;

void ovBeginSession(const char* userName) {
    std::snprintf(g_userName, sizeof g_userName, "%s", userName);
    g_loggedIn = true;
}

int shellMain(uint32_t, void*) {
    while (!g_loggedIn) sceKernelDelayThread(300000);
    std::printf("shell: session for %s\n", g_userName);
    std::fflush(stdout);
    kernelModuleReady();
    for (;;) sceDisplayWaitVblankStart();
}

int start(uint32_t, void*) {
    int thread = sceKernelCreateThread("user_main", shellMain, 15, 256 * 1024, 0, nullptr);
    return sceKernelStartThread(thread, 0, nullptr);
}

const ZvExport kExports[] = {SHELL_EXPORTS(ZV_EXPORT_ENTRY, kShellLibrary)};
const ZvLibrary kLibraries[] = {{kShellLibrary, kExports, 1}};
const ZvImport kImports[] = {KERNEL_EXPORTS(ZV_IMPORT_ENTRY, kKernelLibrary)};
const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "fakeshell", kLibraries, 1, kImports, int(sizeof kImports / sizeof kImports[0]), &start,
};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
