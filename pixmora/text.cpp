// FIXME: not built yet; every function here is a placeholder.
#include "pixmora.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int pxDrawText(PxFont * font, int x, int y, const char* text, uint32_t colour, uint32_t* surface) { return 0; }
int pxDrawChar(PxFont * font, int x, int y, int code, uint32_t colour, uint32_t* surface) { return 0; }
int pxDrawNumber(PxFont * font, int x, int y, int number, uint32_t colour, uint32_t* surface) { return 0; }
int pxDrawTextToImage(PxFont * font, int x, int y, const char* text, uint32_t colour, PxImage* image) { return 0; }
int pxTextWidth(PxFont * font, const char* text) { return 0; }
int pxTextHeight(PxFont * font, const char* text) { return 0; }
int pxCountLines(const char* text) { return 0; }
int pxDrawGlyphText(PxImage * *set, int x, int y, const char* text, uint32_t colour, uint32_t* surface) { return 0; }
int pxDrawGlyphTextToImage(PxImage * *set, int x, int y, const char* text, uint32_t colour, PxImage* image) { return 0; }
