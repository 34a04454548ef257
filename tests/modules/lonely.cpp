// A module importing a function that no library exports.
#include "TestLibraries.h"

namespace {

MISSING_EXPORTS(ZV_IMPORT_SLOT, kMissingLibrary)

int lonelyCallMissing(void) { return gammaNobodyHasThis(); }

const ZvExport kExports[] = {LONELY_EXPORTS(ZV_EXPORT_ENTRY, kLonelyLibrary)};
const ZvLibrary kLibraries[] = {{kLonelyLibrary, kExports, 1}};
const ZvImport kImports[] = {MISSING_EXPORTS(ZV_IMPORT_ENTRY, kMissingLibrary)};
const ZvModuleDescriptor kDescriptor = {kZvModuleDescriptorVersion, "lonely", kLibraries, 1, kImports, 1, nullptr};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
