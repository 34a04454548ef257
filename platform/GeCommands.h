#pragma once
// Command words of the graphics engine (GE). A word is an 8-bit command in
// bits 24-31 and a 24-bit argument in bits 0-23. The numbering is this
// build's own; the GE state it drives is the console's.
#include <cstdint>

enum class GeCommand : uint8_t {
    Nop = 0x00,
    End = 0x01,        // end of the list
    Finish = 0x02,     // all commands before it are done
    Jump = 0x03,       // skip the next `argument` words (inline data)
    AddressMid = 0x04, // bits 24-47 of the next address argument
    AddressTop = 0x05, // bits 48-63 of the next address argument

    VertexType = 0x10,     // GeVertexFlags
    VertexAddress = 0x11,  // low 24 bits of the vertex array address
    DrawPrimitive = 0x12,  // GePrimitive << 16 | vertex count

    FrameBufferOffset = 0x20,  // draw target: offset in video memory
    FrameBufferWidth = 0x21,   // pixels per row
    FrameBufferFormat = 0x22,  // GePixelFormat
    DepthBufferOffset = 0x23,
    DepthBufferWidth = 0x24,
    RegionStart = 0x25,        // x | y << 10, inclusive
    RegionEnd = 0x26,          // x | y << 10, inclusive
    ScissorStart = 0x27,       // x | y << 10, inclusive
    ScissorEnd = 0x28,         // x | y << 10, inclusive

    ScissorTest = 0x30,  // switches: argument 0 or 1
    Clipping = 0x31,
    Texturing = 0x32,
    AlphaTest = 0x33,
    Blending = 0x34,
    DepthTest = 0x35,
    Dithering = 0x36,
    Fog = 0x37,
    Lighting = 0x38,
    Culling = 0x39,
    StencilTest = 0x3A,
    LogicOperation = 0x3B,
    ColourTest = 0x3C,

    ShadeModel = 0x40,       // 0 flat, 1 smooth
    PrimitiveColour = 0x41,  // 0xBBGGRR
    PrimitiveAlpha = 0x42,   // alpha in bits 0-7

    TextureMode = 0x50,         // bit 0: swizzled; bits 8-15: levels - 1
    TextureFormat = 0x51,       // GePixelFormat
    TextureAddress = 0x52,      // low 24 bits of level 0's address
    TextureBufferWidth = 0x53,  // texels per row of level 0
    TextureSize = 0x54,         // log2 width | log2 height << 8
    TextureFunction = 0x55,     // GeTextureFunction | (1 << 8 when the texel alpha is used)
    TextureFilter = 0x56,       // minification | magnification << 8 (GeFilter)
    TextureWrap = 0x57,         // u | v << 8 (GeWrap)
    TextureScaleU = 0x58,       // float, upper 24 bits
    TextureScaleV = 0x59,
    TextureOffsetU = 0x5A,
    TextureOffsetV = 0x5B,
    TextureEnvColour = 0x5C,    // 0xBBGGRR, for the blend texture function
    TextureFlush = 0x5D,

    AlphaTestFunction = 0x60,  // GeTestFunction | reference << 8 | mask << 16
    DepthFunction = 0x61,      // GeTestFunction
    BlendFunction = 0x62,      // source factor | destination factor << 4 | operation << 8
    BlendFixSource = 0x63,     // 0xBBGGRR
    BlendFixDestination = 0x64,

    ClearColour = 0x70,  // 0xBBGGRR
    ClearAlpha = 0x71,   // alpha in bits 0-7
    ClearDepth = 0x72,   // 16-bit depth
    Clear = 0x73,        // GeClearFlags: clears drawing region and scissor
};

constexpr uint32_t geWord(GeCommand command, uint32_t argument) {
    return uint32_t(command) << 24 | (argument & 0xFFFFFF);
}

enum GePixelFormat { kGePixel565 = 0, kGePixel5551 = 1, kGePixel4444 = 2, kGePixel8888 = 3 };

enum GePrimitive {
    kGePoints = 0,
    kGeLines = 1,
    kGeLineStrip = 2,
    kGeTriangles = 3,
    kGeTriangleStrip = 4,
    kGeTriangleFan = 5,
    kGeSprites = 6,
};

// Vertex layout: [u16 u, u16 v] [u32 colour] s16 x, s16 y, s16 z, in this
// order, the parts in brackets only when flagged; the vertex size is padded
// to a multiple of its largest part. Coordinates are screen pixels and
// texels ("through" mode: no transform applies).
enum GeVertexFlags {
    kGeVertexTexture16 = 1 << 0,
    kGeVertexColour8888 = 1 << 1,
    kGeVertexThrough = 1 << 23,
};

enum GeTextureFunction {
    kGeTextureModulate = 0,
    kGeTextureDecal = 1,
    kGeTextureBlend = 2,
    kGeTextureReplace = 3,
    kGeTextureAdd = 4,
};

enum GeFilter { kGeFilterNearest = 0, kGeFilterLinear = 1 };
enum GeWrap { kGeWrapRepeat = 0, kGeWrapClamp = 1 };

enum GeTestFunction {
    kGeTestNever = 0,
    kGeTestAlways = 1,
    kGeTestEqual = 2,
    kGeTestNotEqual = 3,
    kGeTestLess = 4,
    kGeTestLessOrEqual = 5,
    kGeTestGreater = 6,
    kGeTestGreaterOrEqual = 7,
};

enum GeBlendOperation {
    kGeBlendAdd = 0,
    kGeBlendSubtract = 1,
    kGeBlendReverseSubtract = 2,
    kGeBlendMin = 3,
    kGeBlendMax = 4,
    kGeBlendAbs = 5,
};

// Source factor codes; as a destination factor, codes 0 and 1 mean the
// source colour and one minus it instead.
enum GeBlendFactor {
    kGeFactorOtherColour = 0,
    kGeFactorOneMinusOtherColour = 1,
    kGeFactorSourceAlpha = 2,
    kGeFactorOneMinusSourceAlpha = 3,
    kGeFactorDestinationAlpha = 4,
    kGeFactorOneMinusDestinationAlpha = 5,
    kGeFactorDoubleSourceAlpha = 6,
    kGeFactorOneMinusDoubleSourceAlpha = 7,
    kGeFactorDoubleDestinationAlpha = 8,
    kGeFactorOneMinusDoubleDestinationAlpha = 9,
    kGeFactorFixed = 10,
};

enum GeClearFlags {
    kGeClearColour = 1 << 0,  // red, green and blue only
    kGeClearAlpha = 1 << 1,
    kGeClearDepth = 1 << 2,
};

// A float as the GE takes it: the upper 24 bits of its IEEE single form.
inline uint32_t geFloat24(float value) {
    union {
        float f;
        uint32_t u;
    } bits{value};
    return bits.u >> 8;
}

inline float geFloatFrom24(uint32_t argument) {
    union {
        uint32_t u;
        float f;
    } bits{argument << 8};
    return bits.f;
}
