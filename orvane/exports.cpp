// The shell module's descriptor file: the descriptor itself is defined with
// the shell's code (module.cpp); naming it here links it into the module.
#include "platform/console/module.h"

extern "C" const ZvModuleDescriptor* zvModuleDescriptor(void);

[[gnu::used]] static const auto kLinkTheDescriptor = &zvModuleDescriptor;
