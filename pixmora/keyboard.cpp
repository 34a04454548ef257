// FIXME: not built yet; every function here is a placeholder.
#include "pixmora.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

void pxSetKeyboardBackdrop(PxImage * image) {}
int pxReadKeyboardText(const char* prompt, char* out, int16_t length, int16_t lines) { return 0; }
