// FIXME: not built yet; every function here is a placeholder.
#include "pixmora.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

PxFont* pxLoadFont(const char* path) { return nullptr; }
PxFont* pxLoadSharedFont(const char* path, const char* name) { return nullptr; }
int pxDeleteFont(PxFont * font) { return 0; }
int pxDeleteSharedFont(PxFont * font) { return 0; }
int pxSetFontSize(PxFont * font, int size) { return 0; }
void pxCreateGlyphSet(PxImage * *set, PxFont * font, int size) {}
