// Stands in for the terminal: says when it is started.
#include <cstdio>

#include "platform/console/moduledefinition.h"

namespace {

int start(uint32_t, void*) {
    std::printf("terminal: started\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

ZV_MODULE("faketerminal", ZV_EXPORTS(), ZV_IMPORTS(), ZV_START(start));
