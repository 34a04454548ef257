// A module exporting library Beta and importing Alpha.
#define BETA_IMPLEMENTATION
#include "TestLibraries.h"
#include "platform/console/moduledefinition.h"

int betaPlusOne(int value) { return value + 1; }
int betaAskAlpha(int value) { return alphaTwice(value); }

ZV_MODULE("beta", ZV_EXPORTS(BETA), ZV_IMPORTS(ALPHA), ZV_NO_START);
