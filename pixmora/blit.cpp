// Textured blitting: a rectangle of an image drawn into the draw buffer by the
// GE, with the image's pixel buffer as the texture, cut into vertical strips.
#include <algorithm>
#include <cstdint>

#include "pixmora.h"
#include "pixmora/state.h"
#include "platform/GeKit.h"
#include "platform/console/memory.h"

namespace pixmora {

namespace {

// Strips are at most this many pixels wide: narrow strips keep the GE's
// texture reads within a small part of the texture at a time.
constexpr int kStripWidth = 64;
// Sprite coordinates are 16-bit, so a wider blit has no meaning. Wider ones
// are cut to this width, which keeps the strips of any blit well inside the
// display list (1,024 strips of 20 bytes).
constexpr int kMaxBlitWidth = 65536;
constexpr uint32_t kSpriteVertexType = kGeVertexTexture16 | kGeVertexThrough;
constexpr int kVerticesPerSprite = 2;
// The alpha test of blended blits: a texel passes when its alpha is above 0.
constexpr int kAlphaTestReference = 0;
constexpr int kAlphaTestMask = 0xFF;
// pxBlitImageFaded's fixed source colour: the grey level in every channel.
constexpr uint32_t kGreyToColour = 0x010101;
constexpr uint32_t kOpaque = 0xFF000000;

// A sprite vertex as the GE takes it: texel column and row, screen column and
// row, and a depth that nothing reads (the depth test is off). 10 bytes.
struct SpriteVertex {
    uint16_t u, v;
    int16_t x, y, z;
};
static_assert(sizeof(SpriteVertex) == 10, "the GE reads 10-byte vertices");

// Makes the GE see what the CPU last wrote, then starts a list at the start
// of the display list.
void beginBlit() {
    sceKernelDcacheWritebackInvalidateAll();
    geListStart(g_state.displayList);
}

void setBlending(bool on) {
    geSwitch(GeCommand::AlphaTest, on);
    geSwitch(GeCommand::Blending, on);
}

void setTexture(const PxImage* image) {
    geSetTexture32(image->pixels, image->textureWidth, image->textureWidth, image->textureHeight,
                   image->swizzled == 1);
    geSetTextureScale(1.0f / float(image->textureWidth), 1.0f / float(image->textureHeight));
}

// A vertex from computed coordinates: each value is their low 16 bits.
SpriteVertex spriteVertex(int64_t u, int64_t v, int64_t x, int64_t y) {
    return {uint16_t(u), uint16_t(v), int16_t(uint16_t(x)), int16_t(uint16_t(y)), 0};
}

// Emits the rectangle as strips of at most kStripWidth columns, one sprite
// each, their vertices inside the display list. Sums are taken in 64 bits,
// so no argument overflows them.
void drawStrips(int dx, int dy, int sx, int sy, int width, int height) {
    width = std::min(width, kMaxBlitWidth);
    if (width <= 0) return;
    int strips = (width + kStripWidth - 1) / kStripWidth;
    auto* vertices = static_cast<SpriteVertex*>(geListAllocate(sizeof(SpriteVertex) * kVerticesPerSprite * strips));
    SpriteVertex* next = vertices;
    for (int j = 0; j < width; j += kStripWidth) {
        int64_t left = j, right = j + std::min(kStripWidth, width - j);
        *next++ = spriteVertex(sx + left, sy, dx + left, dy);
        *next++ = spriteVertex(sx + right, int64_t(sy) + height, dx + right, int64_t(dy) + height);
    }
    geDrawSprites(vertices, kVerticesPerSprite * strips, kSpriteVertexType);
}

// The image's texture, its strips, then finish the list and wait for the GE.
int drawImageAndWait(int dx, int dy, const PxImage* image, int sx, int sy, int width, int height) {
    setTexture(image);
    drawStrips(dx, dy, sx, sy, width, height);
    geListFinish();
    return geWaitDrawing();
}

}  // namespace

}  // namespace pixmora

using namespace pixmora;

// Uses the texture function, filter and blend function in force; only the
// alpha test and blending switches are set, and stay so afterwards.
int pxBlitImage(int dx, int dy, PxImage* image, int sx, int sy, int width, int height, int blend) {
    beginBlit();
    setBlending(blend != 0);
    return drawImageAndWait(dx, dy, image, sx, sy, width, height);
}

// The blend function set here stays in force for every later blend until
// another is set (pxBlitImageBlend, pxBlitImageFaded, pxSetNearestMode,
// pxSetupDisplay).
int pxBlitImageBlend(int dx, int dy, PxImage* image, int sx, int sy, int width, int height, int operation,
                     int sourceFactor, int destinationFactor, uint32_t sourceFix, uint32_t destinationFix) {
    beginBlit();
    setBlending(true);
    geSetAlphaTest(kGeTestGreater, kAlphaTestReference, kAlphaTestMask);
    geSetBlendFunction(operation, sourceFactor, destinationFactor, sourceFix, destinationFix);
    return drawImageAndWait(dx, dy, image, sx, sy, width, height);
}

// The image darkened by a grey level: texel x grey / 255, minus the
// background x (1 - texel alpha).
int pxBlitImageFaded(int dx, int dy, PxImage* image, int sx, int sy, int width, int height, int grey) {
    uint32_t level = uint32_t(grey) & 0xFF;
    return pxBlitImageBlend(dx, dy, image, sx, sy, width, height, kGeBlendSubtract, kGeFactorFixed,
                            kGeFactorOneMinusSourceAlpha, kOpaque | level * kGreyToColour, 0);
}
