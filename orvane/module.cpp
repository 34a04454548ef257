// The shell as a module: it exports the library "Orvane", imports Pixmora,
// the Kernel library and the start menu's Strovia, and starts "user_main"
// (priority 15, 256 KiB) with the start-up sequence.
//
// This file belongs to the shell's code rather than to the descriptor file
// alone, so that tests and benchmarks linking the shell's code get its import
// slots too; exports.cpp pulls it into the module.
#include "orvane/shell.h"
#include "platform/console/moduledefinition.h"

ZV_MODULE("orvane", ZV_EXPORTS(ORVANE), ZV_IMPORTS(PIXMORA, KERNEL, STROVIA),
          ZV_MAIN(ov::shellMain, ov::kMainThreadPriority, ov::kMainThreadStack));

namespace ov {

std::span<const ZvImport> importTable() { return {zvModuleImports, std::size(zvModuleImports) - 1}; }

// The start menu is optional: a tree without it still gets a desktop whose
// start button opens and closes an empty menu area.
bool startMenuPresent() { return zv::isBound<kStroviaLibrary, nid::svInitMenu>(svInitMenu); }

}  // namespace ov
