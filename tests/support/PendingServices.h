#pragma once
// FIXME: temporary, until the thread and controller services land on main.
// Test-only stand-ins for sceKernelDelayThread and the controller calls the
// keyboard needs, on the first-cut scheduler's clock. Remove with the file
// PendingServices.cpp once the platform has them.
#include "platform/InputSources.h"

namespace zv::test {

// The controller source the stand-in latches from at every vblank; null for
// a controller at rest.
void usePendingControllerSource(ControllerSource* source);

}  // namespace zv::test
