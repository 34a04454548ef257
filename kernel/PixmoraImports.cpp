/*
 * Defines one slot per Pixmora export and the import table that binds each slot by NID.
 */
#include "kernel/PixmoraImports.h"

namespace zv::px {

PIXMORA_EXPORTS(ZV_IMPORT_SLOT, kPixmoraLibrary)

namespace {

const ZvImport kImports[] = {PIXMORA_EXPORTS(ZV_IMPORT_ENTRY, kPixmoraLibrary)};

}  // namespace

std::span<const ZvImport> importTable() { return kImports; }

}  // namespace zv::px
