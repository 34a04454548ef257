#pragma once
// The slots through which Strovia's code calls the shell (library "Orvane"),
// for the desktop benchmark that links the shell's code and the start menu's
// code into one program. They are defined apart (their own library, built
// without the shell's implementation names, which the benchmark has) and
// listed in one import table that the benchmark binds to the shell's
// functions. Strovia's Pixmora and Kernel slots are not here: they have the
// same names as the shell's own slots, so the shell's, once bound, serve both
// modules, as the loader would bind both to the same functions.
#include <span>

#include "platform/console/module.h"

namespace zv::bench {

std::span<const ZvImport> stroviaShellImports();

}  // namespace zv::bench
