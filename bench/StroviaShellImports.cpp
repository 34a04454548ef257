/*
 * Builds the Orvane import table from its slot definitions and hands it out as a span over a
 * static array.
 */
#include "StroviaShellImports.h"

#include <iterator>

#include "orvane/orvane.h"
#include "platform/console/moduledefinition.h"

ZV_IMPORT_SLOTS(ORVANE);

namespace zv::bench {

namespace {
const ZvImport kImports[] = {ZV_IMPORT_ENTRIES(ORVANE)};
}  // namespace

std::span<const ZvImport> stroviaShellImports() { return kImports; }

}  // namespace zv::bench
