// Stands in for the login screen: shows itself, and after one second logs
// "demo" in through the shell and ends its thread.
#include <cstdio>

#include "orvane/orvane.h"
#include "platform/console/moduledefinition.h"

namespace {

int loginMain(uint32_t, void*) {
    std::printf("login: shown\n");
    std::fflush(stdout);
    sceKernelDelayThread(1000000);
    ovBeginSession("demo");
    sceKernelExitDeleteThread(0);
}

}  // namespace

ZV_MODULE("fakelogin", ZV_EXPORTS(), ZV_IMPORTS(ORVANE), ZV_MAIN(loginMain, 32, 256 * 1024));
