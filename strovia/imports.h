#pragma once
// The libraries Strovia imports by NID: Kernel, Pixmora and the shell's
// Orvane. The slots are defined once (imports.cpp); the import table lists
// them for the module's descriptor.
#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "strovia/pending.h"

extern const ZvImport kSvImports[];
extern const int kSvImportCount;
