// zorvel: the one program a user runs. It stands in for the console's
// start-up module.
//
// FIXME: first cut. It loads Pixmora, initialises it on a scheduled thread
// and writes the first shown frame as a PNG. The module loader, the Kernel
// library and the run modes replace it.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/module.h"
#include "platform/Display.h"
#include "platform/Scheduler.h"
#include "platform/display.h"
#include "platform/threads.h"

#ifndef ZORVEL_DEFAULT_ROOT
#define ZORVEL_DEFAULT_ROOT "."
#endif

namespace {

ZvFunction findExport(const ZvModuleDescriptor* module, const char* library, uint32_t nid) {
    for (int l = 0; l < module->libraryCount; ++l) {
        if (std::strcmp(module->libraries[l].name, library) != 0) continue;
        for (int e = 0; e < module->libraries[l].exportCount; ++e)
            if (module->libraries[l].exports[e].nid == nid) return module->libraries[l].exports[e].function;
    }
    return nullptr;
}

struct StartUp {
    const ZvModuleDescriptor* pixmora;
    int (*init)();
};

// The start-up module's work: a scheduled thread, as on the console.
int runStartUp(uint32_t, void* argument) {
    const StartUp& startUp = **static_cast<StartUp* const*>(argument);
    startUp.pixmora->start(0, nullptr);
    startUp.init();
    sceDisplayWaitVblankStart();
    sceKernelExitGame();
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = ZORVEL_DEFAULT_ROOT;
    std::string output = "zorvel-frame.png";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--root") && i + 1 < argc) root = argv[++i];
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) output = argv[++i];
        else {
            std::fprintf(stderr, "usage: zorvel [--root DIR] [--screenshot FILE.png]\n");
            return 2;
        }
    }
    std::string path = root + "/usr/lib/zorvel/pixmora.so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "zorvel: cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    auto descriptor = reinterpret_cast<ZvModuleDescriptorFunction>(dlsym(handle, ZV_MODULE_DESCRIPTOR_SYMBOL));
    const ZvModuleDescriptor* module = descriptor ? descriptor() : nullptr;
    auto init = module ? reinterpret_cast<int (*)()>(findExport(module, "Pixmora", 0xA817F4A9)) : nullptr;
    if (!init) {
        std::fprintf(stderr, "zorvel: %s is not the Pixmora module\n", path.c_str());
        return 1;
    }
    StartUp startUp{module, init};
    StartUp* startUpAddress = &startUp;
    bool written = false;
    zv::Scheduler& scheduler = zv::Scheduler::instance();
    scheduler.addExitHook([&] {
        std::string error;
        written = zv::writeFramePng(zv::Display::instance().capture(), output, &error);
        if (!written) std::fprintf(stderr, "zorvel: %s\n", error.c_str());
    });
    if (scheduler.start("zorvel_start", runStartUp, 32, sizeof startUpAddress, &startUpAddress) < 0) {
        std::fprintf(stderr, "zorvel: cannot start the start-up thread\n");
        return 1;
    }
    zv::RunOutcome outcome = scheduler.waitForEnd();
    if (outcome.status != 0) return outcome.status;
    if (!written) return 1;
    std::printf("zorvel: the first frame is in %s\n", output.c_str());
    return 0;
}
