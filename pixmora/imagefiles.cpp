// FIXME: not built yet; every function here is a placeholder.
#include "pixmora.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

PxImage* pxLoadImage(const char* path) { return nullptr; }
PxImage* pxLoadSharedImage(const char* path, const char* name) { return nullptr; }
void pxSwizzleImage(PxImage * image) {}
void pxSwizzleSharedImage(PxImage * image) {}
