// Placeholder until the module's main thread lands.
#include "kernel/module.h"

namespace {
const ZvModuleDescriptor kDescriptor = {kZvModuleDescriptorVersion, "tellix", nullptr, 0, nullptr, 0, nullptr};
}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
