#pragma once
// The software graphics engine: executes command words against video memory.
#include <cstddef>
#include <cstdint>

#include "platform/GeCommands.h"
#include "platform/console/ge.h"

namespace zv {

// The GE's drawing state. Reset: every switch off, every register zero.
struct GeState {
    uint32_t frameBufferOffset = 0;
    uint32_t frameBufferWidth = 0;
    uint32_t frameBufferFormat = 0;
    uint32_t depthBufferOffset = 0;
    uint32_t depthBufferWidth = 0;
    int regionX0 = 0, regionY0 = 0, regionX1 = 0, regionY1 = 0;        // inclusive
    int scissorX0 = 0, scissorY0 = 0, scissorX1 = 0, scissorY1 = 0;    // inclusive

    bool scissorTest = false;
    bool clipping = false;
    bool texturing = false;
    bool alphaTest = false;
    bool blending = false;
    bool depthTest = false;
    bool dithering = false;
    bool fog = false;
    bool lighting = false;
    bool culling = false;
    bool stencilTest = false;
    bool logicOperation = false;
    bool colourTest = false;

    int shadeModel = 0;
    uint32_t primitiveColour = 0;  // 0xAABBGGRR

    bool textureSwizzled = false;
    int textureLevels = 1;
    int textureFormat = 0;
    const uint8_t* textureAddress = nullptr;
    int textureBufferWidth = 0;
    int textureWidthLog2 = 0;
    int textureHeightLog2 = 0;
    int textureFunction = 0;
    bool textureUsesAlpha = false;
    int minFilter = 0;
    int magFilter = 0;
    int wrapU = 0;
    int wrapV = 0;
    float textureScaleU = 0, textureScaleV = 0;
    float textureOffsetU = 0, textureOffsetV = 0;
    uint32_t textureEnvColour = 0;

    int alphaFunction = 0;
    uint8_t alphaReference = 0;
    uint8_t alphaMask = 0;
    int depthFunction = 0;
    int blendOperation = 0;
    int blendSource = 0;
    int blendDestination = 0;
    uint32_t blendFixSource = 0;       // 0x00BBGGRR
    uint32_t blendFixDestination = 0;  // 0x00BBGGRR

    uint32_t clearColour = 0;  // 0xAABBGGRR
    uint16_t clearDepth = 0;

    uint32_t vertexType = 0;
    const uint8_t* vertexAddress = nullptr;
    uint64_t pendingAddressHigh = 0;  // AddressMid/AddressTop bits for the next address
};

// A vertex as decoded from the vertex array: texel and screen coordinates,
// colour and depth.
struct GeVertex {
    int u = 0, v = 0;
    uint32_t colour = 0;
    int x = 0, y = 0;
    uint16_t z = 0;
};

// Counters the tests and benchmarks read.
struct GeCounters {
    uint64_t listsRun = 0;
    uint64_t wordsRun = 0;
    uint64_t primitivesDrawn = 0;
    uint64_t pixelsWritten = 0;
    uint64_t unknownWords = 0;         // skipped command words
    uint64_t unsupportedPrimitives = 0; // decoded but not drawn (not sprites, other formats)
};

class SoftwareGe {
public:
    static SoftwareGe& instance();

    // The GE's reset state: every switch off, every register zero.
    void reset();

    const GeState& state() const { return m_state; }
    const GeCounters& counters() const { return m_counters; }

    // The list queue behind sceGeList*.
    int enqueue(const void* list, const void* stall);
    int updateStall(int listId, const void* stall);
    int syncList(int listId, int mode);
    int syncAll(int mode);
    int setCallback(const GeCallbackData* callback);

    // Runs words directly, outside any list (tests).
    void execute(const uint32_t* words, size_t count);

private:
    struct RunningList {
        int id = -1;
        const uint32_t* next = nullptr;
        bool ended = true;
        uint64_t pixelsAtStart = 0;
    };

    // Runs from list.next up to `stall` (or the End); returns at End or stall.
    void run(RunningList& list, const uint32_t* stall);
    // Executes one word; returns false at End.
    bool step(uint32_t word, const uint32_t*& next);
    const uint8_t* takeAddress(uint32_t low24);
    void finishList(RunningList& list);

    void drawPrimitive(int type, int count);
    // Draws the rectangle from `first` to `second` (exclusive).
    void drawSprite(const GeVertex& first, const GeVertex& second);
    void clear(uint32_t flags);

    GeState m_state;
    GeCounters m_counters;
    RunningList m_list;
    int m_nextListId = 0;
    uint64_t m_busyUntil = 0;  // virtual time at which the last list is done
    GeCallbackData m_callback{};
};

}  // namespace zv
