/*
 * Runs GE display lists on the calling thread as soon as they are enqueued or their stall address
 * moves. run() feeds each word to step(), which either updates GeState or draws: clear() fills the
 * clipped framebuffer and depth buffer, and drawPrimitive() draws sprites by handing spans to
 * drawSpans(). A list that reaches End gets a modelled cost in virtual microseconds, kept in
 * m_busyUntil. A waiting sync blocks the scheduled caller on the Scheduler until that time. Only
 * one list is tracked at once, and every extern "C" entry passes through Scheduler::platformCall()
 * before any GE work.
 */
#include "platform/SoftwareGe.h"

#include <algorithm>
#include <cstring>

#include "platform/Display.h"
#include "platform/GePixelPipeline.h"
#include "platform/Scheduler.h"

namespace zv {

namespace {

// Longest run of words one list may hold: a list is never longer than the
// largest display list a caller can have (it stops a runaway list that has
// lost its End).
constexpr size_t kMaxWordsPerList = 16u * 1024 * 1024;
// The largest count the 16-bit count field of DrawPrimitive can carry.
constexpr int kMaxVerticesPerPrimitive = 0xFFFF;

// Region and scissor corners pack x in bits 0-9 and y in bits 10-19: 0x043DDF gives x = 0x1DF =
// 479 and y = 0x10F = 271.
int regionX(uint32_t argument) { return int(argument & 0x3FF); }
int regionY(uint32_t argument) { return int((argument >> 10) & 0x3FF); }

using Vertex = GeVertex;

// The stride counts 6 bytes of position, 4 of texture and a colour aligned to 4, then rounds up to
// the widest member: texture and colour give 6 + 4 = 10, aligned to 12, plus 4 = 16.
size_t vertexSize(uint32_t type) {
    size_t size = 6, largest = 2;
    if (type & kGeVertexTexture16) size += 4;
    if (type & kGeVertexColour8888) {
        size = (size + 3) & ~size_t(3);
        size += 4;
        largest = 4;
    }
    return (size + largest - 1) / largest * largest;
}

// Fields lie in the order u, v, colour (aligned to 4), x, y, z; memcpy reads them at any
// alignment. x and y are signed and z is unsigned.
Vertex decodeVertex(const uint8_t* data, uint32_t type) {
    Vertex vertex;
    size_t offset = 0;
    auto read16 = [&](size_t at) {
        uint16_t value;
        std::memcpy(&value, data + at, 2);
        return value;
    };
    if (type & kGeVertexTexture16) {
        vertex.u = read16(0);
        vertex.v = read16(2);
        offset = 4;
    }
    if (type & kGeVertexColour8888) {
        offset = (offset + 3) & ~size_t(3);
        std::memcpy(&vertex.colour, data + offset, 4);
        offset += 4;
    }
    vertex.x = int16_t(read16(offset));
    vertex.y = int16_t(read16(offset + 2));
    vertex.z = read16(offset + 4);
    return vertex;
}

// Texel coordinates are 16-bit and wrap around: a sprite from u = 0xFFFB to
// u = 15 spans 20 texels, starting 5 before column 0. Every texture size
// divides 65536, so the texels it reads are the same as from -5 to 15.
int texelDistance(int from, int to) { return int16_t(uint16_t(to - from)); }

// A sprite that maps one texel to one pixel, left to right and top to bottom.
bool isOneToOne(const Vertex& first, const Vertex& second) {
    // Needs increasing texels too: x from 10 to 30 with u from 0xFFFB to 15 passes (20 and 20),
    // but u from 15 back to 0xFFFB gives a distance of -20 and fails.
    return second.x > first.x && second.y > first.y && second.x - first.x == texelDistance(first.u, second.u) &&
           second.y - first.y == texelDistance(first.v, second.v);
}

// Whether the sprite (nextFirst, nextSecond) continues (first, second) edge
// to edge at one texel per pixel: the same rows, texels and depth, starting
// at the column and texel where the other ends. Drawn as one rectangle, the
// two give the same pixels as drawn apart (they are disjoint and the texel
// mapping runs on unchanged across the seam).
bool continuesSprite(const Vertex& first, const Vertex& second, const Vertex& nextFirst, const Vertex& nextSecond) {
    // Only the second vertices' depth and colour are compared, because drawSprite takes both from
    // the second vertex alone.
    return isOneToOne(first, second) && isOneToOne(nextFirst, nextSecond) && nextFirst.x == second.x &&
           nextFirst.u == second.u && nextFirst.y == first.y && nextFirst.v == first.v && nextSecond.y == second.y &&
           nextSecond.v == second.v && nextSecond.z == second.z && nextSecond.colour == second.colour;
}

// 16.16 texel coordinate of the centre of pixel `first` on an edge that maps
// screen a..b to texels ta..tb.
void texelMapping(int a, int b, int ta, int tb, int first, int64_t& start, int64_t& step) {
    // step is texels per pixel in 16.16. For a = 10, b = 30, ta = 0, tb = 40 and first = 12, step
    // = (40 << 16) / 20 = 131072 and start = 2 * 131072 + 65536 = 327680, i.e. texel 5.0. Callers
    // never pass a == b.
    step = (int64_t(texelDistance(ta, tb)) << 16) / (b - a);
    start = (int64_t(ta) << 16) + int64_t(first - a) * step + step / 2;
}

}  // namespace

// A function-local static, built on first use and shared by every entry point below.
SoftwareGe& SoftwareGe::instance() {
    static SoftwareGe ge;
    return ge;
}

// m_nextListId is left as it is, so list ids keep growing across resets.
void SoftwareGe::reset() {
    m_state = GeState();
    m_counters = GeCounters();
    m_list = RunningList();
    m_busyUntil = 0;
    m_callback = GeCallbackData{};
}

// Joins the high bits left by AddressMid and AddressTop to the 24 low bits, then clears them, so
// each address command needs its own prefixes: AddressMid 0x000123 then low24 0x456789 gives
// 0x123456789.
const uint8_t* SoftwareGe::takeAddress(uint32_t low24) {
    uint64_t address = m_state.pendingAddressHigh | low24;
    m_state.pendingAddressHigh = 0;
    return reinterpret_cast<const uint8_t*>(uintptr_t(address));
}

// Inlined into run(), which calls it for every word of every list.
__attribute__((always_inline)) inline bool SoftwareGe::step(uint32_t word, const uint32_t*& next) {
    // Returns false only on End. `next` already points past the current word, which Jump relies
    // on.
    GeState& s = m_state;
    uint32_t a = word & 0xFFFFFF;
    ++m_counters.wordsRun;
    switch (GeCommand(word >> 24)) {
    case GeCommand::Nop: break;
    case GeCommand::End: return false;
    // The handler runs at once, inside the enqueue or stall update whose words reach Finish.
    case GeCommand::Finish:
        if (m_callback.finishHandler) m_callback.finishHandler(int(a), m_callback.finishArgument);
        break;
    // The offset is in words, counted from the word after the Jump; the 24-bit field is never
    // negative.
    case GeCommand::Jump: next += a; break;
    // AddressMid replaces bits 24-47 and keeps 48-63; AddressTop does the reverse with its low 16
    // bits.
    case GeCommand::AddressMid: s.pendingAddressHigh = (s.pendingAddressHigh & 0xFFFF000000000000ull) | uint64_t(a) << 24; break;
    case GeCommand::AddressTop: s.pendingAddressHigh = (s.pendingAddressHigh & 0x0000FFFFFF000000ull) | uint64_t(a & 0xFFFF) << 48; break;

    case GeCommand::VertexType: s.vertexType = a; break;
    case GeCommand::VertexAddress: s.vertexAddress = takeAddress(a); break;
    // The primitive type is in bits 16-23 and the vertex count in bits 0-15.
    case GeCommand::DrawPrimitive: drawPrimitive(int(a >> 16), int(a & 0xFFFF)); break;

    case GeCommand::FrameBufferOffset: s.frameBufferOffset = a; break;
    case GeCommand::FrameBufferWidth: s.frameBufferWidth = a & 0x7FF; break;
    case GeCommand::FrameBufferFormat: s.frameBufferFormat = a & 3; break;
    case GeCommand::DepthBufferOffset: s.depthBufferOffset = a; break;
    case GeCommand::DepthBufferWidth: s.depthBufferWidth = a & 0x7FF; break;
    case GeCommand::RegionStart: s.regionX0 = regionX(a), s.regionY0 = regionY(a); break;
    case GeCommand::RegionEnd: s.regionX1 = regionX(a), s.regionY1 = regionY(a); break;
    case GeCommand::ScissorStart: s.scissorX0 = regionX(a), s.scissorY0 = regionY(a); break;
    case GeCommand::ScissorEnd: s.scissorX1 = regionX(a), s.scissorY1 = regionY(a); break;

    case GeCommand::ScissorTest: s.scissorTest = a & 1; break;
    case GeCommand::Clipping: s.clipping = a & 1; break;
    case GeCommand::Texturing: s.texturing = a & 1; break;
    case GeCommand::AlphaTest: s.alphaTest = a & 1; break;
    case GeCommand::Blending: s.blending = a & 1; break;
    case GeCommand::DepthTest: s.depthTest = a & 1; break;
    case GeCommand::Dithering: s.dithering = a & 1; break;
    case GeCommand::Fog: s.fog = a & 1; break;
    case GeCommand::Lighting: s.lighting = a & 1; break;
    case GeCommand::Culling: s.culling = a & 1; break;
    case GeCommand::StencilTest: s.stencilTest = a & 1; break;
    case GeCommand::LogicOperation: s.logicOperation = a & 1; break;
    case GeCommand::ColourTest: s.colourTest = a & 1; break;

    case GeCommand::ShadeModel: s.shadeModel = int(a & 1); break;
    // The colour and the alpha arrive in separate commands, so each keeps the other's bytes.
    case GeCommand::PrimitiveColour: s.primitiveColour = (s.primitiveColour & 0xFF000000) | a; break;
    case GeCommand::PrimitiveAlpha: s.primitiveColour = (s.primitiveColour & 0x00FFFFFF) | (a & 0xFF) << 24; break;

    // The field holds the number of extra levels, hence the + 1.
    case GeCommand::TextureMode: s.textureSwizzled = a & 1, s.textureLevels = int((a >> 8) & 0xFF) + 1; break;
    case GeCommand::TextureFormat: s.textureFormat = int(a & 0xF); break;
    case GeCommand::TextureAddress: s.textureAddress = takeAddress(a); break;
    case GeCommand::TextureBufferWidth: s.textureBufferWidth = int(a & 0xFFFF); break;
    case GeCommand::TextureSize:
        // Capped at 15 so no side exceeds 32768 texels and every size divides 65536, which
        // texelDistance depends on.
        s.textureWidthLog2 = std::min(int(a & 0xF), 15), s.textureHeightLog2 = std::min(int((a >> 8) & 0xF), 15);
        break;
    case GeCommand::TextureFunction: s.textureFunction = int(a & 7), s.textureUsesAlpha = (a >> 8) & 1; break;
    case GeCommand::TextureFilter: s.minFilter = int(a & 1), s.magFilter = int((a >> 8) & 1); break;
    case GeCommand::TextureWrap: s.wrapU = int(a & 1), s.wrapV = int((a >> 8) & 1); break;
    case GeCommand::TextureScaleU: s.textureScaleU = geFloatFrom24(a); break;
    case GeCommand::TextureScaleV: s.textureScaleV = geFloatFrom24(a); break;
    case GeCommand::TextureOffsetU: s.textureOffsetU = geFloatFrom24(a); break;
    case GeCommand::TextureOffsetV: s.textureOffsetV = geFloatFrom24(a); break;
    case GeCommand::TextureEnvColour: s.textureEnvColour = a; break;
    case GeCommand::TextureFlush: break;

    case GeCommand::AlphaTestFunction:
        s.alphaFunction = int(a & 7), s.alphaReference = uint8_t(a >> 8), s.alphaMask = uint8_t(a >> 16);
        break;
    case GeCommand::DepthFunction: s.depthFunction = int(a & 7); break;
    case GeCommand::BlendFunction:
        s.blendSource = int(a & 0xF), s.blendDestination = int((a >> 4) & 0xF), s.blendOperation = int((a >> 8) & 0xF);
        break;
    case GeCommand::BlendFixSource: s.blendFixSource = a; break;
    case GeCommand::BlendFixDestination: s.blendFixDestination = a; break;

    case GeCommand::ClearColour: s.clearColour = (s.clearColour & 0xFF000000) | a; break;
    case GeCommand::ClearAlpha: s.clearColour = (s.clearColour & 0x00FFFFFF) | (a & 0xFF) << 24; break;
    case GeCommand::ClearDepth: s.clearDepth = uint16_t(a); break;
    case GeCommand::Clear: clear(a); break;

    // Unknown commands are skipped and counted, so the list carries on.
    default: ++m_counters.unknownWords; break;
    }
    return true;
}

// Unlike run(), this neither limits the words nor models a cost, and it leaves m_list untouched.
void SoftwareGe::execute(const uint32_t* words, size_t count) {
    const uint32_t* next = words;
    const uint32_t* end = words + count;
    while (next < end) {
        uint32_t word = *next++;
        if (!step(word, next)) break;
    }
}

// Clipping rectangle of drawing: the region, the scissor when it is on, and
// the rows and columns of the draw target that lie inside video memory.
struct ClipRect {
    int x0, y0, x1, y1;  // inclusive; empty when x0 > x1 or y0 > y1
};

// Returns {0, 0, -1, -1} (empty) for a zero width or an offset outside video memory. lastRow takes
// the pixels left, removes the x1 + 1 that the last row needs and divides by the width: 1000
// pixels, width 100 and x1 = 49 give (1000 - 50) / 100 = 9, and row 9 ends at pixel 949.
static ClipRect drawingClip(const GeState& s, size_t bytesPerPixel, uint32_t offset, uint32_t width) {
    ClipRect clip{std::max(0, s.regionX0), std::max(0, s.regionY0), s.regionX1, s.regionY1};
    if (s.scissorTest) {
        clip.x0 = std::max(clip.x0, s.scissorX0), clip.y0 = std::max(clip.y0, s.scissorY0);
        clip.x1 = std::min(clip.x1, s.scissorX1), clip.y1 = std::min(clip.y1, s.scissorY1);
    }
    if (width == 0 || offset >= kVramBytes) return {0, 0, -1, -1};
    clip.x1 = std::min<int>(clip.x1, int(width) - 1);
    // Last row whose pixels up to clip.x1 stay inside video memory.
    int64_t lastRow = (int64_t(kVramBytes - offset) / int64_t(bytesPerPixel) - (clip.x1 + 1)) / int64_t(width);
    clip.y1 = int(std::min<int64_t>(clip.y1, lastRow));
    return clip;
}

// keep holds the bytes that survive: the colour flag clears the low 24 bits and the alpha flag the
// top byte. With both set, keep is 0 and rows are filled whole. With neither, pixels are untouched
// but still counted towards the list's cost.
void SoftwareGe::clear(uint32_t flags) {
    const GeState& s = m_state;
    ClipRect clip = drawingClip(s, 4, s.frameBufferOffset, s.frameBufferWidth);
    // The early return also skips the depth clear when the colour target's clip is empty.
    if (clip.x0 > clip.x1) return;
    uint32_t keep = 0xFFFFFFFF, value = 0;
    if (flags & kGeClearColour) keep &= 0xFF000000, value |= s.clearColour & 0x00FFFFFF;
    if (flags & kGeClearAlpha) keep &= 0x00FFFFFF, value |= s.clearColour & 0xFF000000;
    auto* base = reinterpret_cast<uint32_t*>(vramBase() + s.frameBufferOffset);
    size_t count = size_t(clip.x1 - clip.x0 + 1);
    for (int y = clip.y0; y <= clip.y1; ++y) {
        uint32_t* row = base + size_t(y) * s.frameBufferWidth + clip.x0;
        if (keep == 0)
            std::fill(row, row + count, value);
        else if (keep != 0xFFFFFFFF)
            for (size_t i = 0; i < count; ++i) row[i] = (row[i] & keep) | value;
        m_counters.pixelsWritten += count;
    }
    if (flags & kGeClearDepth) {
        // The depth buffer gets its own clip from its 2-byte pixels and its own width.
        ClipRect depthClip = drawingClip(s, 2, s.depthBufferOffset, s.depthBufferWidth);
        auto* depth = reinterpret_cast<uint16_t*>(vramBase() + s.depthBufferOffset);
        for (int y = depthClip.y0; y <= depthClip.y1 && depthClip.x0 <= depthClip.x1; ++y)
            std::fill_n(depth + size_t(y) * s.depthBufferWidth + depthClip.x0, depthClip.x1 - depthClip.x0 + 1, s.clearDepth);
    }
}

// Only sprites are drawn, one per pair of vertices. An unsupported draw returns before the vertex
// address moves.
void SoftwareGe::drawPrimitive(int type, int count) {
    const GeState& s = m_state;
    size_t size = vertexSize(s.vertexType);
    if (type != kGeSprites || !s.vertexAddress || count > kMaxVerticesPerPrimitive) {
        ++m_counters.unsupportedPrimitives;
        return;
    }
    auto vertex = [&](int index) { return decodeVertex(s.vertexAddress + size * size_t(index), s.vertexType); };
    // Runs of sprites that continue each other (a blit's strips) are drawn
    // whole: long rows cost far less than many short ones.
    for (int i = 0; i + 1 < count;) {
        Vertex first = vertex(i), second = vertex(i + 1);
        int sprites = 1;
        // The bound makes sure both vertices of the next pair exist. With an odd count the last
        // vertex is never drawn, though the address still moves past it.
        for (; i + 2 * sprites + 1 < count; ++sprites) {
            Vertex nextFirst = vertex(i + 2 * sprites), nextSecond = vertex(i + 2 * sprites + 1);
            if (!continuesSprite(first, second, nextFirst, nextSecond)) break;
            second = nextSecond;
        }
        m_counters.primitivesDrawn += uint64_t(sprites);
        drawSprite(first, second);
        i += 2 * sprites;
    }
    // The vertex address moves past the vertices used, as on the console.
    m_state.vertexAddress += size * size_t(count);
}

// Corners may come in either order. The sprite covers min..max-1 on each axis, so its right and
// bottom edges are left out, which keeps strips that continue each other from overlapping.
void SoftwareGe::drawSprite(const GeVertex& first, const GeVertex& second) {
    const GeState& s = m_state;
    if (s.frameBufferFormat != kGePixel8888 || (s.texturing && s.textureFormat != kGePixel8888)) {
        ++m_counters.unsupportedPrimitives;
        return;
    }
    if (first.x == second.x || first.y == second.y) return;
    ClipRect clip = drawingClip(s, 4, s.frameBufferOffset, s.frameBufferWidth);
    int x0 = std::max(std::min(first.x, second.x), clip.x0), x1 = std::min(std::max(first.x, second.x) - 1, clip.x1);
    int y0 = std::max(std::min(first.y, second.y), clip.y0), y1 = std::min(std::max(first.y, second.y) - 1, clip.y1);
    if (x0 > x1 || y0 > y1) return;

    int64_t uStart, uStep, vStart, vStep;
    texelMapping(first.x, second.x, first.u, second.u, x0, uStart, uStep);
    texelMapping(first.y, second.y, first.v, second.v, y0, vStart, vStep);
    // Per-vertex colour comes from the second vertex, otherwise the primitive colour is used.
    uint32_t colour = (s.vertexType & kGeVertexColour8888) ? second.colour : s.primitiveColour;

    auto* target = reinterpret_cast<uint32_t*>(vramBase() + s.frameBufferOffset);
    uint16_t* depth = nullptr;
    // Depth is used only when its rows are at least as wide as the framebuffer's, so x1 stays
    // within its width, and its clip reaches row y1; otherwise span.depth stays null.
    if (s.depthTest && s.depthBufferWidth >= s.frameBufferWidth && s.depthBufferOffset < kVramBytes &&
        drawingClip(s, 2, s.depthBufferOffset, s.depthBufferWidth).y1 >= y1)
        depth = reinterpret_cast<uint16_t*>(vramBase() + s.depthBufferOffset);

    SpanSetup span{};
    span.count = x1 - x0 + 1;
    span.uStart = uStart;
    span.uStep = uStep;
    span.colour = colour;
    span.z = second.z;
    span.target = target + size_t(y0) * s.frameBufferWidth + x0;
    span.depth = depth ? depth + size_t(y0) * s.depthBufferWidth + x0 : nullptr;
    span.v = vStart;
    m_counters.pixelsWritten += drawSpans(s, span, SpanRows{y1 - y0 + 1, s.frameBufferWidth, s.depthBufferWidth, vStep});
}

// Runs up to the stall pointer (null means no limit) and resumes later from list.next through
// updateStall. kMaxWordsPerList counts the words of one call, not of the whole list.
void SoftwareGe::run(RunningList& list, const uint32_t* stall) {
    size_t words = 0;
    while (!list.ended && (!stall || list.next < stall)) {
        if (++words > kMaxWordsPerList) {
            list.ended = true;
            break;
        }
        uint32_t word = *list.next++;
        if (!step(word, list.next)) list.ended = true;
    }
    if (list.ended) finishList(list);
}

// Starting at max(m_busyUntil, now) queues lists back to back: now 1000, busy until 900 and 600
// pixels give 1000 + 1 + (855 / 256 = 3) = 1004.
void SoftwareGe::finishList(RunningList& list) {
    // A list costs one microsecond plus one for every 256 pixels it wrote.
    uint64_t pixels = m_counters.pixelsWritten - list.pixelsAtStart;
    uint64_t start = std::max(m_busyUntil, Scheduler::instance().now());
    m_busyUntil = start + 1 + (pixels + 255) / 256;
    ++m_counters.listsRun;
}

// A null list gives -1. A new list replaces m_list, so updateStall and syncList then act on its id
// alone, and it runs at once up to the stall.
int SoftwareGe::enqueue(const void* list, const void* stall) {
    if (!list) return -1;
    m_list = RunningList{m_nextListId++, static_cast<const uint32_t*>(list), false, m_counters.pixelsWritten};
    run(m_list, static_cast<const uint32_t*>(stall));
    return m_list.id;
}

// Only the current list's id is accepted; any other gives -1.
int SoftwareGe::updateStall(int listId, const void* stall) {
    if (listId != m_list.id) return -1;
    run(m_list, static_cast<const uint32_t*>(stall));
    return 0;
}

// Polling any other id reports it done, while a wait on any id waits for all work through syncAll.
int SoftwareGe::syncList(int listId, int mode) {
    if (listId != m_list.id && mode != kGeSyncWait) return kGeListDone;
    return syncAll(mode);
}

// Work is busy until the current list reaches End and the clock passes m_busyUntil. Polling never
// blocks; a wait stops the process on a non-scheduled thread and otherwise returns at once once
// m_busyUntil has passed.
int SoftwareGe::syncAll(int mode) {
    Scheduler& scheduler = Scheduler::instance();
    bool busy = !m_list.ended || m_busyUntil > scheduler.now();
    if (mode != kGeSyncWait) return busy ? kGeListDrawing : kGeListDone;
    // The lists have already been drawn; the caller waits for their modelled
    // cost while the other threads run.
    scheduler.requireScheduledThread("sceGeListSync / sceGeDrawSync");
    scheduler.blockUntil(m_busyUntil, WaitReason::GeSync);
    return 0;
}

// The structure is copied, so the caller's copy need not outlive the call. Null clears both
// handlers.
int SoftwareGe::setCallback(const GeCallbackData* callback) {
    m_callback = callback ? *callback : GeCallbackData{};
    return 0;
}

}  // namespace zv

extern "C" {

// Every entry calls platformCall() first, so a better ready thread runs, or an exit request stops
// the caller, before any GE work happens. The unused parameters are ignored.
int sceGeListEnQueue(const void* list, const void* stall, int, const void*) {
    zv::Scheduler::instance().platformCall();
    return zv::SoftwareGe::instance().enqueue(list, stall);
}

int sceGeListUpdateStallAddr(int listId, const void* stall) {
    zv::Scheduler::instance().platformCall();
    return zv::SoftwareGe::instance().updateStall(listId, stall);
}

int sceGeListSync(int listId, int mode) {
    zv::Scheduler::instance().platformCall();
    return zv::SoftwareGe::instance().syncList(listId, mode);
}

int sceGeDrawSync(int mode) {
    zv::Scheduler::instance().platformCall();
    return zv::SoftwareGe::instance().syncAll(mode);
}

int sceGeSetCallback(const GeCallbackData* callback) {
    zv::Scheduler::instance().platformCall();
    return zv::SoftwareGe::instance().setCallback(callback);
}
}
