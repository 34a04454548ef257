#pragma once
// Drawing straight through the GE command-list kit, for tests and benchmarks
// that check the software GE itself or draw a texture 1:1.
#include <cstdint>

#include "platform/GeKit.h"

namespace zv::test {

// A sprite vertex as the GE takes it: texel u, v, screen x, y, and depth.
struct alignas(2) SpriteVertex {
    uint16_t u, v;
    int16_t x, y, z;
};
static_assert(sizeof(SpriteVertex) == 10);

// Starts a list on `list` with the library's usual state: draw target at
// `drawOffset` with 512-pixel rows, region and scissor on the visible
// 480 x 272, texturing on with the replace function, opaque white.
inline void startTexturedList(uint32_t* list, uint32_t drawOffset) {
    geListStart(list);
    geSetDrawTarget(drawOffset, 512);
    geSetRegion(0, 0, 479, 271);
    geSetScissor(0, 0, 479, 271);
    geSwitch(GeCommand::ScissorTest, true);
    geSwitch(GeCommand::Texturing, true);
    geSetTextureFunction(kGeTextureReplace, true);
    geSetPrimitiveColour(0xFFFFFFFF);
}

// One textured sprite from (x0, y0) to (x1, y1), texels (u0, v0) to (u1, v1),
// its vertices inside the list.
inline void emitSprite(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1) {
    auto* vertices = static_cast<SpriteVertex*>(geListAllocate(2 * sizeof(SpriteVertex)));
    vertices[0] = {uint16_t(u0), uint16_t(v0), int16_t(x0), int16_t(y0), 0};
    vertices[1] = {uint16_t(u1), uint16_t(v1), int16_t(x1), int16_t(y1), 0};
    geDrawSprites(vertices, 2, kGeVertexTexture16 | kGeVertexThrough);
}

}  // namespace zv::test
