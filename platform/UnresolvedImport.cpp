#include <cstdio>
#include <cstdlib>

#include "platform/ExitStatus.h"
#include "platform/Scheduler.h"
#include "platform/console/module.h"

extern "C" [[noreturn]] void zvStopOnUnresolvedImport(const char* library, uint32_t nid) {
    std::fprintf(stderr,
                 "zorvel: unresolved import: library %s, NID 0x%08X was called but nothing exports it; the run "
                 "stops\n",
                 library, unsigned(nid));
    std::fflush(nullptr);
    // A module's thread: the run ends like an exit, so the host still writes
    // what the run owes. The caller stops there for good.
    if (zv::Scheduler::onScheduledThread()) zv::Scheduler::instance().exitRun(zv::ExitStatus::UnresolvedImport);
    std::_Exit(zv::exitCode(zv::ExitStatus::UnresolvedImport));
}
