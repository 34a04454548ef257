// Pixmora's module definition: the library "Pixmora" with every export bound
// by its NID. Pixmora imports nothing and has no thread of its own; its start
// entry resets the display.
#include "pixmora.h"
#include "pixmora/state.h"
#include "platform/console/moduledefinition.h"

ZV_MODULE("Pixmora", ZV_EXPORTS(PIXMORA), ZV_IMPORTS(), ZV_START(pixmora::moduleStart));
