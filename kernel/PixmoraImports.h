#pragma once
// The start-up program imports Pixmora like any module: one slot per export,
// bound by NID when Pixmora is loaded. The slots live in their own namespace
// (zv::px::pxInit, ...) so that a program which also links Pixmora's code
// directly, as the tests do, keeps both apart.
#include <span>

#include "platform/console/module.h"
#include "pixmora/pixmora.h"

namespace zv::px {

PIXMORA_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kPixmoraLibrary)

// The import table of every slot above.
std::span<const ZvImport> importTable();

}  // namespace zv::px
