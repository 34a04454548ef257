// A module exporting library Alpha and importing Beta, which may come later.
#define ALPHA_IMPLEMENTATION
#include "TestLibraries.h"
#include "platform/console/moduledefinition.h"

int alphaTwice(int value) { return 2 * value; }
int alphaAskBeta(int value) { return betaPlusOne(value); }

ZV_MODULE("alpha", ZV_EXPORTS(ALPHA), ZV_IMPORTS(BETA), ZV_NO_START);
