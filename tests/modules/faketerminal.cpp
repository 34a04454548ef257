// Stands in for the terminal: says when it is started.
#include <cstdio>

#include "platform/console/module.h"

namespace {

int start(uint32_t, void*) {
    std::printf("terminal: started\n");
    std::fflush(stdout);
    return 0;
}

const ZvModuleDescriptor kDescriptor = {kZvModuleDescriptorVersion, "faketerminal", nullptr, 0, nullptr, 0, &start};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
