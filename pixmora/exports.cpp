// Pixmora's module descriptor: the library "Pixmora" with every export bound
// by its NID. Pixmora imports nothing.
#include "pixmora.h"
#include "pixmora/state.h"

namespace {

const ZvExport kExports[] = {PIXMORA_EXPORTS(ZV_EXPORT_ENTRY, kPixmoraLibrary)};

const ZvLibrary kLibraries[] = {{kPixmoraLibrary, kExports, int(sizeof kExports / sizeof kExports[0])}};

const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "Pixmora", kLibraries, 1, nullptr, 0, &pixmora::moduleStart,
};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
