// A module whose library exports one NID twice: the loader refuses it. Its
// descriptor is written by hand, since ZV_MODULE cannot make this mistake.
#include "TestLibraries.h"

namespace {

int first(void) { return 1; }
int second(void) { return 2; }

const ZvExport kExports[] = {
    {0xD4000001, reinterpret_cast<ZvFunction>(&first)},
    {0xD4000002, reinterpret_cast<ZvFunction>(&second)},
    {0xD4000001, reinterpret_cast<ZvFunction>(&second)},
};
const ZvLibrary kLibraries[] = {{kDuplicateLibrary, kExports, 3}};
const ZvModuleDescriptor kDescriptor = {kZvModuleDescriptorVersion, "twice", kLibraries, 1, nullptr, 0, nullptr};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
