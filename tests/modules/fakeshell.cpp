// Stands in for the shell at start-up: waits for ovBeginSession as the shell
// does (looking every 300 ms), reports ready, then runs one pass per vblank.
// Of the shell's library it exports only ovBeginSession.
#include <cstdio>

#define ORVANE_IMPLEMENTATION
#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "platform/console/display.h"
#include "platform/console/moduledefinition.h"

#define SHELL_EXPORTS(X, L) X(L, nid::ovBeginSession, void, ovBeginSession, (const char* userName))
#define SHELL_LIBRARY kOrvaneLibrary

namespace {

char g_userName[32];
volatile bool g_loggedIn = false;

int shellMain(uint32_t, void*) {
    while (!g_loggedIn) sceKernelDelayThread(300000);
    std::printf("shell: session for %s\n", g_userName);
    std::fflush(stdout);
    kernelModuleReady();
    for (;;) sceDisplayWaitVblankStart();
}

}  // namespace

void ovBeginSession(const char* userName) {
    std::snprintf(g_userName, sizeof g_userName, "%s", userName);
    g_loggedIn = true;
}

ZV_MODULE("fakeshell", ZV_EXPORTS(SHELL), ZV_IMPORTS(KERNEL), ZV_MAIN(shellMain, 15, 256 * 1024));
