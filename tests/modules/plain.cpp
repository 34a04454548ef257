// A shared object that is not a module: it has no descriptor.
extern "C" __attribute__((visibility("default"))) int plainFunction(void) { return 7; }
