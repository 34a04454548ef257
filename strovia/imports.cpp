/*
 * Expands each library's export list twice: once to define its import slots, and once into the
 * table's entries, in the same library order.
 */
#include "strovia/imports.h"

KERNEL_EXPORTS(ZV_IMPORT_SLOT, kKernelLibrary)
PIXMORA_EXPORTS(ZV_IMPORT_SLOT, kPixmoraLibrary)
PENDING_ORVANE_EXPORTS(ZV_IMPORT_SLOT, kOrvaneLibrary)

const ZvImport kSvImports[] = {
    KERNEL_EXPORTS(ZV_IMPORT_ENTRY, kKernelLibrary)
        PIXMORA_EXPORTS(ZV_IMPORT_ENTRY, kPixmoraLibrary) PENDING_ORVANE_EXPORTS(ZV_IMPORT_ENTRY, kOrvaneLibrary)};
// Derived from the array's own size, so the count follows any change to the export lists.
const int kSvImportCount = int(sizeof kSvImports / sizeof kSvImports[0]);
