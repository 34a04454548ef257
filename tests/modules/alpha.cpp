// A module exporting library Alpha and importing Beta, which may come later.
#include "TestLibraries.h"

namespace {

BETA_EXPORTS(ZV_IMPORT_SLOT, kBetaLibrary)

int alphaTwice(int value) { return 2 * value; }
int alphaAskBeta(int value) { return betaPlusOne(value); }

const ZvExport kExports[] = {ALPHA_EXPORTS(ZV_EXPORT_ENTRY, kAlphaLibrary)};
const ZvLibrary kLibraries[] = {{kAlphaLibrary, kExports, 2}};
const ZvImport kImports[] = {BETA_EXPORTS(ZV_IMPORT_ENTRY, kBetaLibrary)};
const ZvModuleDescriptor kDescriptor = {kZvModuleDescriptorVersion, "alpha", kLibraries, 1, kImports, 2, nullptr};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
