#pragma once
// Pixmora, the graphics library: screen and GE state, images, blitting, image
// files, TrueType and bitmap text, and the on-screen keyboard.
//
// Library "Pixmora"; every function is bound by its 32-bit NID. Inside
// Pixmora (PIXMORA_IMPLEMENTATION) the names are the functions; in an
// importing module they are slots the loader fills, so callers write plain
// calls either way.
//
// Unless a function says otherwise it checks no arguments: images must exist
// and rectangles must lie inside their buffers. The creators refuse negative
// sizes and buffers larger than the console's user memory with null.
//
// What the pixel operations on a PxImage may touch: pxFillRect,
// pxCopyImageMasked (in both images), pxAddColorKey and pxSetImageAlpha
// touch only pixels (x, y) with 0 <= x < textureWidth and
// 0 <= y < textureHeight, at pixels[y * textureWidth + x], whatever
// coordinates and sizes they are given; the part of a rectangle outside is
// dropped. When `pixels` lie inside a block of the user partition (a shared
// image, or a record that views part of one's pixels, like a window's canvas
// whose pixels start inside its frame while it keeps the frame's texture
// size), they also stay inside that block: the block is taken as rows of
// textureWidth pixels from its head, and a rectangle is cut at the block's
// right edge and last whole row as seen from `pixels`, so it neither wraps
// into the block's next row nor runs past the block's end. For an image in
// its own block (pixels at the head) that is the first guarantee again. A
// record that views heap pixels has only the first guarantee: such a record
// must keep its textureWidth x textureHeight inside the buffer it views.
// The text functions clip to the logical width x height instead.
#include <cstdint>

#include "platform/console/module.h"

struct FT_FaceRec_;

// The screen description, one per process, made by pxInit.
struct PxScreen {
    int16_t width;         // visible width in pixels (480)
    int16_t height;        // visible height (272)
    int16_t stride;        // pixels per frame-buffer row (512)
    int16_t halfWidth;     // width / 2
    int16_t halfHeight;    // height / 2
    int32_t frameBytes;    // bytes of one frame buffer: height x stride x 4
    uint32_t drawBuffer;   // video-memory offset drawn into first
    uint32_t displayBuffer;  // video-memory offset shown first
};

// The image record of the whole system. Pixels are 0xAABBGGRR words; pixel
// (x, y) is pixels[y * textureWidth + x] while `swizzled` is 0.
struct PxImage {
    uint8_t swizzled;       // 1: pixels in the GE's swizzled block order
    int16_t width;          // logical width
    int16_t height;         // logical height
    int32_t textureWidth;   // power of two >= width: pixels per row
    int32_t textureHeight;  // power of two >= height: rows
    uint32_t* pixels;       // textureWidth x textureHeight words, 16-byte aligned
    uint8_t alpha;          // last alpha given to pxSetImageAlpha (255 at creation)
    uint8_t keyCount;       // entries in keys
    uint32_t* keys;         // colour keys, alpha byte 0
    int32_t recordBlock;    // shared images: block holding this record
    int32_t pixelBlock;     // shared images: block holding pixels
};

// A TrueType font over an in-memory copy of its file.
struct PxFont {
    char* path;            // heap copy of the path it was loaded from
    FT_FaceRec_* face;     // the FreeType face
    void* fileImage;       // the whole file, heap or shared block
    int32_t recordBlock;   // shared fonts: block holding this record
    int32_t fileBlock;     // shared fonts: block holding the file image
};

// 95 pre-rendered glyph images for 0x20..0x7E; entry i is character 0x20 + i.
constexpr int kPxGlyphSetSize = 95;
typedef PxImage* PxGlyphSet[kPxGlyphSetSize];

inline constexpr char kPixmoraLibrary[] = "Pixmora";

#define PIXMORA_EXPORTS(X, L)                                                                                      \
    /* Screen, frame and GE state */                                                                              \
    X(L, 0xA817F4A9, int, pxInit, (void))                                                                          \
    X(L, 0xE9A296E1, int, pxSetupDisplay, (int width, int height, int stride, uint32_t drawBuffer, uint32_t displayBuffer)) \
    X(L, 0xA5407362, int, pxReturnOneA, (void))                                                                    \
    X(L, 0xE1310075, int, pxReturnOneB, (void))                                                                    \
    X(L, 0x6253FA03, int, pxSetNearestMode, (void))                                                                \
    X(L, 0x574C5004, int, pxSetLinearMode, (void))                                                                 \
    X(L, 0x552C95C4, void, pxSetClearColor, (uint32_t colour))                                                     \
    X(L, 0x49AF1731, int, pxClearScreen, (void))                                                                   \
    X(L, 0x8720F807, uint32_t, pxFlip, (void))                                                                     \
    X(L, 0xF5A3BC82, void, pxInitFpsCounter, (void))                                                               \
    X(L, 0x69E5253F, int, pxUpdateFps, (void))                                                                     \
    X(L, 0xFA82D90C, int, pxGetScreenWidth, (void))                                                                \
    X(L, 0x339EF8BA, int, pxGetScreenHeight, (void))                                                               \
    X(L, 0xE958C779, int, pxGetStride, (void))                                                                     \
    X(L, 0x604594D8, int, pxGetFrameBytes, (void))                                                                 \
    X(L, 0x71867781, PxScreen*, pxGetScreen, (void))                                                               \
    X(L, 0x4739948B, uint32_t*, pxGetDisplayList, (void))                                                          \
    /* Images and pixel operations */                                                                             \
    X(L, 0x86F868A2, PxImage*, pxNewImage, (int16_t width, int16_t height, uint32_t fill))                         \
    X(L, 0x4BB6FD10, PxImage*, pxNewSharedImage, (int16_t width, int16_t height, uint32_t unused, const char* name)) \
    X(L, 0x57DFB09E, void, pxDeleteImage, (PxImage * image))                                                       \
    X(L, 0x807611CE, void, pxDeleteSharedImage, (PxImage * image))                                                 \
    X(L, 0x368A2FE6, void, pxFillRect, (int x, int y, int width, int height, uint32_t colour, PxImage* image))    \
    X(L, 0xB42AC56E, void, pxCopyImageMasked,                                                                      \
      (int dx, int dy, PxImage* source, int sx, int sy, int width, int height, PxImage* destination))              \
    X(L, 0x858A1C00, void, pxDrawLine,                                                                             \
      (int x0, int y0, int x1, int y1, uint32_t* buffer, uint32_t colour, int stride, int columnLimit, int lastRow)) \
    X(L, 0xDE743C0B, void, pxDrawHLine,                                                                            \
      (int x0, int x1, int y, uint32_t* buffer, uint32_t colour, int stride, int lastColumn, int lastRow))         \
    X(L, 0xF6649AD9, void, pxDrawVLine,                                                                            \
      (int y0, int y1, int x, uint32_t* buffer, uint32_t colour, int stride, int lastColumn, int rowLimit))        \
    X(L, 0xBC4D8AB4, void, pxAddColorKey, (PxImage * image, uint32_t colour))                                      \
    X(L, 0x6A0DC7B8, void, pxSetImageAlpha, (PxImage * image, int alpha))                                          \
    X(L, 0x7BE77CC7, uint32_t, pxXorColor, (uint32_t a, uint32_t b))                                               \
    X(L, 0x9EC8C02F, uint32_t*, pxGetDrawBuffer, (void))                                                           \
    X(L, 0xF2C7E40F, uint32_t*, pxGetDisplayBuffer, (void))                                                        \
    /* Textured blitting */                                                                                        \
    X(L, 0x14BBB5CF, int, pxBlitImage, (int dx, int dy, PxImage* image, int sx, int sy, int width, int height, int blend)) \
    X(L, 0x748F8305, int, pxBlitImageBlend,                                                                        \
      (int dx, int dy, PxImage* image, int sx, int sy, int width, int height, int operation, int sourceFactor,     \
       int destinationFactor, uint32_t sourceFix, uint32_t destinationFix))                                        \
    X(L, 0xA1ADC1CB, int, pxBlitImageFaded,                                                                        \
      (int dx, int dy, PxImage* image, int sx, int sy, int width, int height, int grey))                           \
    /* Image files */                                                                                              \
    X(L, 0x13E158D9, PxImage*, pxLoadImage, (const char* path))                                                    \
    X(L, 0x3A5DECF0, PxImage*, pxLoadSharedImage, (const char* path, const char* name))                            \
    X(L, 0x16C15160, void, pxSwizzleImage, (PxImage * image))                                                      \
    X(L, 0x7CA18E6D, void, pxSwizzleSharedImage, (PxImage * image))                                                \
    /* TrueType fonts */                                                                                           \
    X(L, 0x0D20B345, PxFont*, pxLoadFont, (const char* path))                                                      \
    X(L, 0x4FE896C5, PxFont*, pxLoadSharedFont, (const char* path, const char* name))                              \
    X(L, 0x5F148CD1, int, pxDeleteFont, (PxFont * font))                                                           \
    X(L, 0x72DF6F5E, int, pxDeleteSharedFont, (PxFont * font))                                                     \
    X(L, 0x22D742C8, int, pxSetFontSize, (PxFont * font, int size))                                                \
    X(L, 0x9630E206, void, pxCreateGlyphSet, (PxImage * *set, PxFont * font, int size))                            \
    /* Text rendering */                                                                                           \
    X(L, 0xC2B6060B, int, pxDrawText, (PxFont * font, int x, int y, const char* text, uint32_t colour, uint32_t* surface)) \
    X(L, 0x9600F5D2, int, pxDrawChar, (PxFont * font, int x, int y, int code, uint32_t colour, uint32_t* surface)) \
    X(L, 0xC15564AA, int, pxDrawNumber, (PxFont * font, int x, int y, int number, uint32_t colour, uint32_t* surface)) \
    X(L, 0x3E6CDE7F, int, pxDrawTextToImage, (PxFont * font, int x, int y, const char* text, uint32_t colour, PxImage* image)) \
    X(L, 0x6077B440, int, pxTextWidth, (PxFont * font, const char* text))                                          \
    X(L, 0x7D046DDF, int, pxTextHeight, (PxFont * font, const char* text))                                         \
    X(L, 0x8D0DBC5B, int, pxCountLines, (const char* text))                                                        \
    X(L, 0xA53FACA2, int, pxDrawGlyphText, (PxImage * *set, int x, int y, const char* text, uint32_t colour, uint32_t* surface)) \
    X(L, 0x8E5007E1, int, pxDrawGlyphTextToImage,                                                                  \
      (PxImage * *set, int x, int y, const char* text, uint32_t colour, PxImage* image))                           \
    /* Bitmap text */                                                                                              \
    X(L, 0x18F1A57E, int, pxPrintBitmapText, (int x, int y, const char* text, uint32_t colour))                    \
    X(L, 0x85F397FB, int, pxPrintBitmapTextToImage, (int x, int y, const char* text, uint32_t colour, PxImage* image)) \
    /* On-screen keyboard */                                                                                       \
    X(L, 0x6C2195CE, void, pxSetKeyboardBackdrop, (PxImage * image))                                               \
    X(L, 0xE224FF8C, int, pxReadKeyboardText, (const char* prompt, char* out, int16_t length, int16_t lines))      \
    /* Our addition beyond the console's library (its identifier is ours):                                         \
       pxReadKeyboardText with the keyboard showing one '*' per character,                                         \
       for passwords. The masked mode reaches the keyboard in the first word                                       \
       of its input-field record (platform/console/osk.h, kOskFieldMasked). */                                     \
    X(L, 0x5E0B3D27, int, pxReadKeyboardSecret, (const char* prompt, char* out, int16_t length, int16_t lines))

#define PIXMORA_LIBRARY kPixmoraLibrary

#if defined(PIXMORA_IMPLEMENTATION)
PIXMORA_EXPORTS(ZV_FUNCTION_DECLARATION, kPixmoraLibrary)
#else
PIXMORA_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kPixmoraLibrary)
#endif

namespace nid {
PIXMORA_EXPORTS(ZV_NID_CONSTANT, kPixmoraLibrary)
}  // namespace nid
