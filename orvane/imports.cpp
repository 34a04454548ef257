// The slots of the libraries the shell imports, filled by the loader.
#include "orvane/shell.h"

PIXMORA_EXPORTS(ZV_IMPORT_SLOT, kPixmoraLibrary)
KERNEL_EXPORTS(ZV_IMPORT_SLOT, kKernelLibrary)
STROVIA_EXPORTS(ZV_IMPORT_SLOT, kStroviaLibrary)

namespace ov {

namespace {

const ZvImport kImports[] = {PIXMORA_EXPORTS(ZV_IMPORT_ENTRY, kPixmoraLibrary) KERNEL_EXPORTS(
    ZV_IMPORT_ENTRY, kKernelLibrary) STROVIA_EXPORTS(ZV_IMPORT_ENTRY, kStroviaLibrary)};

}  // namespace

std::span<const ZvImport> importTable() { return kImports; }

// The start menu is optional: a tree without it still gets a desktop whose
// start button opens and closes an empty menu area. Its slots keep the
// loader's "unresolved" stand-in until the library appears.
bool startMenuPresent() {
    using Unresolved = zv::UnresolvedImport<void(void)>;
    return svInitMenu != &Unresolved::call<kStroviaLibrary, 0x1FD00FFE>;
}

}  // namespace ov

