// A module exporting library Beta and importing Alpha.
#include "TestLibraries.h"

namespace {

ALPHA_EXPORTS(ZV_IMPORT_SLOT, kAlphaLibrary)

int betaPlusOne(int value) { return value + 1; }
int betaAskAlpha(int value) { return alphaTwice(value); }

const ZvExport kExports[] = {BETA_EXPORTS(ZV_EXPORT_ENTRY, kBetaLibrary)};
const ZvLibrary kLibraries[] = {{kBetaLibrary, kExports, 2}};
const ZvImport kImports[] = {ALPHA_EXPORTS(ZV_IMPORT_ENTRY, kAlphaLibrary)};
const ZvModuleDescriptor kDescriptor = {kZvModuleDescriptorVersion, "beta", kLibraries, 1, kImports, 2, nullptr};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
