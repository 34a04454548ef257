// FIXME: not built yet; every function here is a placeholder.
#include "pixmora.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int pxPrintBitmapText(int x, int y, const char* text, uint32_t colour) { return 0; }
int pxPrintBitmapTextToImage(int x, int y, const char* text, uint32_t colour, PxImage* image) { return 0; }
