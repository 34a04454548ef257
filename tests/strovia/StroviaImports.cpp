/*
 * Defines the import slots for the Pixmora, Kernel and Orvane libraries and gathers their entries
 * into one table for a host module.
 */
#include "strovia/StroviaImports.h"

#include <iterator>

#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "platform/console/moduledefinition.h"

ZV_FOR_EACH(ZV_DEFINE_IMPORT_SLOTS, PIXMORA, KERNEL, ORVANE)

namespace strovia_test {

const ZvImport kStroviaImports[] = {ZV_FOR_EACH(ZV_IMPORT_ENTRIES, PIXMORA, KERNEL, ORVANE)};
// Taken from the array's own size, so the count stays right when a library is added to the list.
const int kStroviaImportCount = int(std::size(kStroviaImports));

}  // namespace strovia_test
