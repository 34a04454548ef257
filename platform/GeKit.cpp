/*
 * Builds GE command lists in the caller's memory through a single file-scope builder, so only one
 * list is open at a time. The expected order is geInit, then geListStart, any appends and helpers,
 * then geListFinish, and finally geWaitDrawing. Each helper packs its arguments into the 24-bit
 * argument fields described in GeCommands.h and appends words at the builder's cursor. Host
 * addresses are split over extra address words. Two settings carry over to the next geListStart:
 * the texture scale after geInit, and a frame-buffer swap.
 */
#include "platform/GeKit.h"

#include <cassert>
#include <cstdint>

#include "platform/SoftwareGe.h"
#include "platform/console/ge.h"

namespace {

// next is the write cursor. It is null outside a list, because geListFinish clears it and
// geListAppend asserts on it. listId is the queue id that geListFinish updates.
struct ListBuilder {
    uint32_t* start = nullptr;
    uint32_t* next = nullptr;
    int listId = -1;
    bool firstListPending = true;
    bool frameBufferPending = false;
    uint32_t frameBufferOffset = 0;
};

ListBuilder g_builder;

// Smallest log with 1 << log >= value, capped at 15. For example, 256 gives 8, 300 rounds up to 9,
// and 0 or 1 gives 0.
int log2OfPowerOfTwo(int value) {
    int log = 0;
    while ((1 << log) < value && log < 15) ++log;
    return log;
}

}  // namespace

void geInit() {
    zv::SoftwareGe::instance().reset();
    g_builder = ListBuilder();
}

void geListStart(uint32_t* list) {
    assert(list && (reinterpret_cast<uintptr_t>(list) & 15) == 0);
    g_builder.start = g_builder.next = list;
    // The stall address is the list's own start, so the GE gets no words until geListFinish moves
    // the stall to the end.
    g_builder.listId = sceGeListEnQueue(list, list, 0, nullptr);
    // geInit leaves every register zero, so only the first list after it sets the scale to (1, 1).
    if (g_builder.firstListPending) {
        g_builder.firstListPending = false;
        geSetTextureScale(1.0f, 1.0f);
    }
    // Written before any word of the caller's, so the whole list draws into the swapped buffer.
    if (g_builder.frameBufferPending) {
        g_builder.frameBufferPending = false;
        geListAppend(GeCommand::FrameBufferOffset, g_builder.frameBufferOffset);
    }
}

void geSetFrameBufferForNextList(uint32_t videoOffset) {
    g_builder.frameBufferPending = true;
    g_builder.frameBufferOffset = videoOffset;
}

void geListAppend(GeCommand command, uint32_t argument) {
    assert(g_builder.next && "geListAppend outside a list");
    *g_builder.next++ = geWord(command, argument);
}

void geListAppendAddress(GeCommand command, const void* address) {
    auto value = uint64_t(reinterpret_cast<uintptr_t>(address));
    // Bits 48-63 and 24-47 go out only when they are non-zero. Take 0x7F1234567890: no AddressTop
    // is written, AddressMid carries 0x7F1234, and the command carries 0x567890.
    if (value >> 48) geListAppend(GeCommand::AddressTop, uint32_t(value >> 48));
    if (value >> 24) geListAppend(GeCommand::AddressMid, uint32_t(value >> 24));
    geListAppend(command, uint32_t(value));
}

void* geListAllocate(size_t bytes) {
    // The jump word, then padding to 16 bytes, then the data.
    uint32_t* jump = g_builder.next++;
    while (reinterpret_cast<uintptr_t>(g_builder.next) & 15) *g_builder.next++ = geWord(GeCommand::Nop, 0);
    void* data = g_builder.next;
    g_builder.next += (bytes + 3) / 4;
    *jump = geWord(GeCommand::Jump, uint32_t(g_builder.next - jump - 1));
    return data;
}

size_t geListFinish() {
    geListAppend(GeCommand::Finish, 0);
    geListAppend(GeCommand::End, 0);
    // The stall moves past End, releasing every word written since geListStart. The byte count
    // includes the Finish, End, jumps and padding.
    sceGeListUpdateStallAddr(g_builder.listId, g_builder.next);
    size_t bytes = size_t(g_builder.next - g_builder.start) * 4;
    g_builder.next = nullptr;
    return bytes;
}

int geWaitDrawing() { return sceGeDrawSync(kGeSyncWait); }

void geSwitch(GeCommand switchCommand, bool on) { geListAppend(switchCommand, on ? 1 : 0); }

void geSetDrawTarget(uint32_t videoOffset, int bufferWidth) {
    geListAppend(GeCommand::FrameBufferFormat, kGePixel8888);
    geListAppend(GeCommand::FrameBufferOffset, videoOffset);
    geListAppend(GeCommand::FrameBufferWidth, uint32_t(bufferWidth));
}

void geSetDepthBuffer(uint32_t videoOffset, int bufferWidth) {
    geListAppend(GeCommand::DepthBufferOffset, videoOffset);
    geListAppend(GeCommand::DepthBufferWidth, uint32_t(bufferWidth));
}

// x goes in bits 0-9 and y from bit 10, so (479, 271) packs as 479 | 271 << 10 = 277983.
void geSetRegion(int x0, int y0, int x1, int y1) {
    geListAppend(GeCommand::RegionStart, uint32_t(x0 | y0 << 10));
    geListAppend(GeCommand::RegionEnd, uint32_t(x1 | y1 << 10));
}

void geSetScissor(int x0, int y0, int x1, int y1) {
    geListAppend(GeCommand::ScissorStart, uint32_t(x0 | y0 << 10));
    geListAppend(GeCommand::ScissorEnd, uint32_t(x1 | y1 << 10));
}

void geSetPrimitiveColour(uint32_t colour) {
    // 0x80FF0000 sends colour 0xFF0000 and alpha 0x80.
    geListAppend(GeCommand::PrimitiveColour, colour & 0xFFFFFF);
    geListAppend(GeCommand::PrimitiveAlpha, colour >> 24);
}

void geSetTextureFunction(int function, bool useTexelAlpha) {
    geListAppend(GeCommand::TextureFunction, uint32_t(function) | (useTexelAlpha ? 1u << 8 : 0));
}

void geSetTextureFilter(int minification, int magnification) {
    geListAppend(GeCommand::TextureFilter, uint32_t(minification) | uint32_t(magnification) << 8);
}

void geSetTextureScale(float u, float v) {
    geListAppend(GeCommand::TextureScaleU, geFloat24(u));
    geListAppend(GeCommand::TextureScaleV, geFloat24(v));
}

void geSetTextureOffset(float u, float v) {
    geListAppend(GeCommand::TextureOffsetU, geFloat24(u));
    geListAppend(GeCommand::TextureOffsetV, geFloat24(v));
}

void geSetTexture32(const void* pixels, int bufferWidth, int width, int height, bool swizzled) {
    // Only bit 0 is set, so the level count field says one level.
    geListAppend(GeCommand::TextureMode, swizzled ? 1 : 0);
    geListAppend(GeCommand::TextureFormat, kGePixel8888);
    geListAppendAddress(GeCommand::TextureAddress, pixels);
    geListAppend(GeCommand::TextureBufferWidth, uint32_t(bufferWidth));
    geListAppend(GeCommand::TextureSize, uint32_t(log2OfPowerOfTwo(width) | log2OfPowerOfTwo(height) << 8));
    geListAppend(GeCommand::TextureFlush, 0);
}

void geSetAlphaTest(int function, int reference, int mask) {
    geListAppend(GeCommand::AlphaTestFunction, uint32_t(function) | uint32_t(reference & 0xFF) << 8 |
                                                   uint32_t(mask & 0xFF) << 16);
}

void geSetBlendFunction(int operation, int sourceFactor, int destinationFactor, uint32_t sourceFix,
                        uint32_t destinationFix) {
    // Each code is masked to 4 bits. The fixed colours drop any alpha byte.
    geListAppend(GeCommand::BlendFunction,
                 uint32_t(sourceFactor & 0xF) | uint32_t(destinationFactor & 0xF) << 4 | uint32_t(operation & 0xF) << 8);
    geListAppend(GeCommand::BlendFixSource, sourceFix & 0xFFFFFF);
    geListAppend(GeCommand::BlendFixDestination, destinationFix & 0xFFFFFF);
}

void geSetClearColour(uint32_t colour) {
    geListAppend(GeCommand::ClearColour, colour & 0xFFFFFF);
    geListAppend(GeCommand::ClearAlpha, colour >> 24);
}

void geClear(uint32_t flags) { geListAppend(GeCommand::Clear, flags); }

void geDrawSprites(const void* vertices, int count, uint32_t type) {
    geListAppend(GeCommand::VertexType, type);
    geListAppendAddress(GeCommand::VertexAddress, vertices);
    // The vertex count is cut to its low 16 bits. Type and address come first, so the draw uses
    // them.
    geListAppend(GeCommand::DrawPrimitive, uint32_t(kGeSprites) << 16 | uint32_t(count & 0xFFFF));
}
