// A module importing a function that no library exports.
#define LONELY_IMPLEMENTATION
#include "TestLibraries.h"
#include "platform/console/moduledefinition.h"

int lonelyCallMissing(void) { return gammaNobodyHasThis(); }

ZV_MODULE("lonely", ZV_EXPORTS(LONELY), ZV_IMPORTS(MISSING), ZV_NO_START);
