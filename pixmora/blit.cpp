// FIXME: not built yet; every function here is a placeholder.
#include "pixmora.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int pxBlitImage(int dx, int dy, PxImage* image, int sx, int sy, int width, int height, int blend) { return 0; }
int pxBlitImageBlend(int dx, int dy, PxImage* image, int sx, int sy, int width, int height, int operation, int sourceFactor, int destinationFactor, uint32_t sourceFix, uint32_t destinationFix) { return 0; }
int pxBlitImageFaded(int dx, int dy, PxImage* image, int sx, int sy, int width, int height, int grey) { return 0; }
