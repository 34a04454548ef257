#pragma once
// The import slots Strovia's code calls through, for the tests and the
// benchmark that link that code directly: defined apart from them (their own
// library, built without the Kernel's and Pixmora's implementation names) and
// listed in one import table, which a host module hands to the loader.
#include "platform/console/module.h"

namespace strovia_test {

extern const ZvImport kStroviaImports[];
extern const int kStroviaImportCount;

}  // namespace strovia_test
