#pragma once
// The GE command-list kit: writes command words into the caller's display list
// and hands the list to the GE. One list is built at a time.
//
// Lists run in direct mode: geListStart queues the list at once and
// geListFinish hands over every word written since; the caller then waits
// with geWaitDrawing. Addresses take as many words as a host pointer needs.
#include <cstddef>
#include <cstdint>

#include "platform/GeCommands.h"

// Puts the GE into its reset state (every switch off, every register zero)
// and makes the next list start set the texture scale to (1, 1).
void geInit();

// Starts a list at `list` (16-byte aligned) and queues it in direct mode.
void geListStart(uint32_t* list);
// Appends one command word.
void geListAppend(GeCommand command, uint32_t argument);
// Appends a command whose argument is a host address.
void geListAppendAddress(GeCommand command, const void* address);
// Reserves `bytes` of inline data inside the list, 16-byte aligned; the GE
// jumps over it. The memory stays valid until the next geListStart.
void* geListAllocate(size_t bytes);
// Ends the list and hands the rest of it to the GE. Returns the number of
// bytes the list took.
size_t geListFinish();
// Waits until the GE has finished all drawing; returns the wait result.
int geWaitDrawing();
// Makes the next list start by drawing into `videoOffset` (a buffer swap:
// the lists after it draw into the new buffer; nothing is drawn now).
void geSetFrameBufferForNextList(uint32_t videoOffset);

// Helpers for the state items the library sets.
void geSwitch(GeCommand switchCommand, bool on);
void geSetDrawTarget(uint32_t videoOffset, int bufferWidth);
void geSetDepthBuffer(uint32_t videoOffset, int bufferWidth);
void geSetRegion(int x0, int y0, int x1, int y1);   // inclusive corners
void geSetScissor(int x0, int y0, int x1, int y1);  // inclusive corners
void geSetPrimitiveColour(uint32_t colour);         // 0xAABBGGRR
void geSetTextureFunction(int function, bool useTexelAlpha);
void geSetTextureFilter(int minification, int magnification);
void geSetTextureScale(float u, float v);
void geSetTextureOffset(float u, float v);
// 32-bit texture, one level: `width` x `height` texels (powers of two) with
// rows `bufferWidth` texels long, in row order or swizzled block order.
void geSetTexture32(const void* pixels, int bufferWidth, int width, int height, bool swizzled);
void geSetAlphaTest(int function, int reference, int mask);
void geSetBlendFunction(int operation, int sourceFactor, int destinationFactor, uint32_t sourceFix,
                        uint32_t destinationFix);
void geSetClearColour(uint32_t colour);  // 0xAABBGGRR
void geClear(uint32_t flags);            // GeClearFlags
// Draws `count` vertices of `type` (GeVertexFlags) as sprites.
void geDrawSprites(const void* vertices, int count, uint32_t type);
