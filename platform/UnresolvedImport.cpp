#include <cstdio>
#include <cstdlib>

#include "platform/ExitStatus.h"
#include "platform/console/module.h"

extern "C" [[noreturn]] void zvStopOnUnresolvedImport(const char* library, uint32_t nid) {
    std::fprintf(stderr, "zorvel: unresolved import: library %s, NID 0x%08X was called but nothing exports it\n",
                 library, unsigned(nid));
    std::fflush(nullptr);
    std::_Exit(zv::exitCode(zv::ExitStatus::UnresolvedImport));
}
