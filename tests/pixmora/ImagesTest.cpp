// Images and pixel operations: the texture-size rule, heap and shared images
// (sizes, zeroing, block names, refusals), fills and masked copies with their
// clipping, the three line operations and their bounds, colour keys, image
// alpha, the colour XOR and the frame-buffer addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "pixmora.h"
#include "pixmora/imagememory.h"
#include "platform/Display.h"
#include "platform/MemoryPartition.h"
#include "support/ScheduledTest.h"

namespace {

using zv::test::runScheduled;

struct ImageDeleter {
    void operator()(PxImage* image) const { pxDeleteImage(image); }
};
using HeapImage = std::unique_ptr<PxImage, ImageDeleter>;

HeapImage newImage(int16_t width, int16_t height, uint32_t fill = 0) {
    return HeapImage(pxNewImage(width, height, fill));
}

// Indexes by textureWidth, not width, so coordinates past the logical width still reach the
// padding of the buffer; in an 8-wide buffer (5,0) is element 5 and (0,3) is element 24. It
// returns a reference, so tests also write pixels through it.
uint32_t& pixel(PxImage* image, int x, int y) { return image->pixels[y * image->textureWidth + x]; }

// Counts the whole power-of-two buffer, padding included; the product is taken in size_t so large
// textures cannot overflow an int.
size_t bufferPixels(const PxImage* image) { return size_t(image->textureWidth) * size_t(image->textureHeight); }

// The tests read blocks[0] as the record block and blocks[1] as the pixel block, and rely on an
// empty list once every shared image is deleted.
std::vector<zv::MemoryBlockInfo> liveBlocks() { return zv::MemoryPartition::user().liveBlocks(); }

class ImagesTest : public ::testing::Test {
protected:
    // Each test starts from a reset platform, so the user partition holds no blocks left over from
    // another test and the empty-list checks mean something.
    void SetUp() override { zv::test::resetPlatform(); }
};

// --- The texture-size rule -------------------------------------------------

TEST(RoundUpPow2, GivesTheSmallestPowerOfTwoNotBelow) {
    // Pairs of input and expected result: the smallest power of two not below n, with 0 mapping to
    // 1. For example, 272 lies above 256, so it gives 512.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1},    {1, 1},    {2, 2},     {3, 4},     {44, 64},   {64, 64},   {65, 128},
        {255, 256}, {256, 256}, {257, 512}, {272, 512}, {480, 512}, {32767, 32768},
    };
    for (auto [n, expected] : cases) EXPECT_EQ(pixmora::roundUpPow2(n), expected) << n;
}

// --- Creation ----------------------------------------------------------------

struct CreationCase {
    int16_t width, height;
    int32_t textureWidth, textureHeight;
};

// Each dimension rounds on its own: 44 x 20 gets a 64 x 32 buffer. A 0 x 0 image still gets a 1 x
// 1 buffer.
const CreationCase kCreationCases[] = {
    {44, 20, 64, 32}, {13, 38, 16, 64}, {1, 1, 1, 1}, {0, 0, 1, 1}, {480, 272, 512, 512}, {3, 2, 4, 2},
};

// Checks the defaults every new image must have. The ASSERT_NE returns only from this helper, and
// the failure message names the size that was asked for.
void expectFreshRecord(const PxImage* image, const CreationCase& c) {
    ASSERT_NE(image, nullptr) << c.width << "x" << c.height;
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->textureWidth, c.textureWidth);
    EXPECT_EQ(image->textureHeight, c.textureHeight);
    EXPECT_EQ(image->swizzled, 0);
    EXPECT_EQ(image->alpha, 255);
    EXPECT_EQ(image->keyCount, 0);
    // The pixel buffer must start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image->pixels) % 16, 0u);
    // Scans every buffer pixel, padding included, and stops at the first one that is not zero.
    for (size_t i = 0; i < bufferPixels(image); ++i) ASSERT_EQ(image->pixels[i], 0u) << i;
}

TEST_F(ImagesTest, NewImageHasPowerOfTwoBufferOfZeros) {
    for (const CreationCase& c : kCreationCases) {
        // A fill colour of 0 skips the fill: every pixel stays 0.
        HeapImage image = newImage(c.width, c.height, 0);
        expectFreshRecord(image.get(), c);
    }
}

// A 3 x 2 image has a 4-wide buffer. The fill colour reaches only the logical 3 x 2 area, and
// column 3 of each row stays 0.
TEST_F(ImagesTest, NewImageFillsOnlyTheLogicalArea) {
    const uint32_t colour = 0x80336699;
    HeapImage image = newImage(3, 2, colour);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->textureWidth, 4);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(image.get(), x, y), colour) << x << "," << y;
        EXPECT_EQ(pixel(image.get(), 3, y), 0u) << "row " << y;
    }
}

// A shared image takes two partition blocks. The record sits in a block named as given, and the
// pixels sit in a block named after it without its first character, so "scb" gives "cb".
TEST_F(ImagesTest, SharedImageLivesInTwoNamedBlocks) {
    for (const CreationCase& c : kCreationCases) {
        // The third argument is not a fill colour: the image stays zero.
        PxImage* image = pxNewSharedImage(c.width, c.height, 0xFFFFFFFF, "scb");
        expectFreshRecord(image, c);
        std::vector<zv::MemoryBlockInfo> blocks = liveBlocks();
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].name, "scb");
        EXPECT_EQ(blocks[0].size, sizeof(PxImage));
        EXPECT_EQ(blocks[0].address, image);
        EXPECT_EQ(blocks[0].id, image->recordBlock);
        EXPECT_EQ(blocks[1].name, "cb");
        // The pixel block holds 4 bytes per buffer pixel. For 480 x 272 that is 512 * 512 * 4
        // bytes, which is 1 MiB.
        EXPECT_EQ(blocks[1].size, uint32_t(c.textureWidth * c.textureHeight * 4));
        EXPECT_EQ(blocks[1].address, image->pixels);
        EXPECT_EQ(blocks[1].id, image->pixelBlock);
        // Deleting frees both blocks, so the partition is empty before the next size is tried.
        pxDeleteSharedImage(image);
        EXPECT_TRUE(liveBlocks().empty());
    }
}

TEST_F(ImagesTest, OneCharacterNameGivesAnEmptyPixelBlockName) {
    PxImage* image = pxNewSharedImage(13, 38, 0, "x");
    ASSERT_NE(image, nullptr);
    std::vector<zv::MemoryBlockInfo> blocks = liveBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].name, "x");
    EXPECT_EQ(blocks[1].name, "");
    // 13 x 38 rounds up to a 16 x 64 buffer, which is 4096 bytes.
    EXPECT_EQ(blocks[1].size, 16u * 64 * 4);
    pxDeleteSharedImage(image);
}

struct RefusedSize {
    int16_t width, height;
    const char* why;
};

// The last two sizes are worked as follows. 32767 rounds up to 32768, and 32768 * 32768 * 4 is
// 2^32, which is 0 in 32 bits. 4096 * 2048 * 4 bytes is 32 MiB.
const RefusedSize kRefusedSizes[] = {
    {-1, 10, "negative width"},
    {10, -1, "negative height"},
    {INT16_MIN, INT16_MIN, "most negative sizes"},
    {32767, 32767, "4 GiB buffer (wraps to 0 in 32 bits)"},
    {4096, 2048, "32 MiB buffer, more than the console's memory"},
};

TEST_F(ImagesTest, NewImageRefusesBadSizesWithoutLeaking) {
    // LeakSanitizer reports a record kept after a refusal.
    for (const RefusedSize& c : kRefusedSizes)
        EXPECT_EQ(pxNewImage(c.width, c.height, 0xFFFFFFFF), nullptr) << c.why;
}

// Even when a refusal comes after the record block was taken, no block may stay live.
TEST_F(ImagesTest, SharedImageRefusesBadSizesWithoutKeepingBlocks) {
    for (const RefusedSize& c : kRefusedSizes) {
        EXPECT_EQ(pxNewSharedImage(c.width, c.height, 0, "buf"), nullptr) << c.why;
        EXPECT_TRUE(liveBlocks().empty()) << c.why;
    }
}

// 2048 x 2048 needs a 16 MiB heap buffer, and 2048 x 1024 needs 8 MiB in the partition; both must
// still succeed.
TEST_F(ImagesTest, LargestImagesThatFitAreMade) {
    HeapImage heap = newImage(2048, 2048);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->textureWidth, 2048);
    PxImage* shared = pxNewSharedImage(2048, 1024, 0, "big");
    ASSERT_NE(shared, nullptr);
    pxDeleteSharedImage(shared);
}

TEST_F(ImagesTest, SharedImageReleasesItsRecordWhenThePixelsDoNotFit) {
    // Shrinks the user partition to 64 KiB. The record fits, but the 256 x 256 x 4 bytes of pixels
    // (256 KiB) do not, so the record must be given back.
    zv::test::resetPlatform(64 * 1024);
    EXPECT_EQ(pxNewSharedImage(256, 256, 0, "surf"), nullptr) << "256 KiB of pixels in a 64 KiB partition";
    EXPECT_TRUE(liveBlocks().empty());
    // What does fit still works afterwards.
    PxImage* small = pxNewSharedImage(64, 64, 0, "surf");
    ASSERT_NE(small, nullptr);
    pxDeleteSharedImage(small);
    EXPECT_TRUE(liveBlocks().empty());
}

// The heap image's keys are released when HeapImage goes out of scope, and the shared image's keys
// are released by pxDeleteSharedImage.
TEST_F(ImagesTest, DeletesReleaseColourKeys) {
    // LeakSanitizer reports a key list left behind.
    HeapImage heap = newImage(4, 4);
    pxAddColorKey(heap.get(), 0xFF00FF00);
    pxAddColorKey(heap.get(), 0xFFFF00FF);
    PxImage* shared = pxNewSharedImage(4, 4, 0, "lv");
    pxAddColorKey(shared, 0xFF00FF00);
    pxDeleteSharedImage(shared);
    EXPECT_TRUE(liveBlocks().empty());
}

// --- Fill and masked copy ------------------------------------------------------

struct Rect {
    int x, y, width, height;
};

// Takes int64_t coordinates so that start plus offset near INT_MAX can be tested without overflow.
bool inside(const PxImage* image, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < image->textureWidth && y < image->textureHeight;
}

struct FillCase {
    Rect rect;
    const char* what;
};

TEST_F(ImagesTest, FillRectWritesTheRectangleClippedToTheBuffer) {
    const FillCase cases[] = {
        {{2, 1, 3, 2}, "inside the logical area"},
        {{0, 0, 16, 8}, "the whole buffer"},
        {{10, 6, 20, 20}, "past the right and bottom edges"},
        {{-5, -3, 8, 5}, "from before the top left corner"},
        {{20, 0, 4, 4}, "wholly right of the buffer"},
        {{3, 3, 0, 5}, "zero width"},
        {{3, 3, -4, 5}, "negative width"},
        {{1, 1, INT_MAX, INT_MAX}, "sizes whose end overflows an int"},
        {{INT_MAX, 2, INT_MAX, 1}, "start and size near the int limit"},
    };
    // The background is not zero, so pixels left alone can be told apart from pixels zeroed by
    // mistake.
    const uint32_t colour = 0xFF123456, background = 0x01010101;
    // A shared image lies in a block of its own: the same clipping.
    for (bool shared : {false, true})
        for (const FillCase& c : cases) {
            // In the shared pass, heap stays empty and the raw pointer is freed by hand at the end
            // of the body.
            HeapImage heap = shared ? nullptr : newImage(13, 7);  // 16 x 8 buffer
            PxImage* image = shared ? pxNewSharedImage(13, 7, 0, "buf") : heap.get();
            // Paints the whole 16 x 8 buffer first, padding included, so that fills reaching past
            // the logical 13 x 7 area can be seen.
            pxFillRect(0, 0, 16, 8, background, image);
            pxFillRect(c.rect.x, c.rect.y, c.rect.width, c.rect.height, colour, image);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x) {
                    // The expected area is computed in int64_t, so end = x + width cannot
                    // overflow. For {INT_MAX, 2, INT_MAX, 1}, no column from 0 to 15 reaches
                    // INT_MAX, so nothing is filled.
                    bool filled = int64_t(x) >= c.rect.x && int64_t(x) < int64_t(c.rect.x) + c.rect.width &&
                                  int64_t(y) >= c.rect.y && int64_t(y) < int64_t(c.rect.y) + c.rect.height;
                    ASSERT_EQ(pixel(image, x, y), filled ? colour : background)
                        << c.what << (shared ? ", shared" : ", heap") << " at " << x << "," << y;
                }
            if (shared) pxDeleteSharedImage(image);
        }
}

// Source pixels with alpha 0x7E or more are written exactly as they are, with no blending; alpha
// 0x7D and below leaves the destination pixel alone.
TEST_F(ImagesTest, MaskedCopyTakesAlphaFrom0x7EUnchanged) {
    const std::pair<uint32_t, bool> cases[] = {
        {0x00FFFFFF, false}, {0x7D112233, false}, {0x7E112233, true}, {0x80445566, true}, {0xFF778899, true},
    };
    const uint32_t background = 0xFF0000FF;
    for (auto [sourcePixel, copied] : cases) {
        HeapImage source = newImage(1, 1, sourcePixel);
        HeapImage destination = newImage(4, 4, background);
        pxCopyImageMasked(2, 3, source.get(), 0, 0, 1, 1, destination.get());
        EXPECT_EQ(pixel(destination.get(), 2, 3), copied ? sourcePixel : background) << std::hex << sourcePixel;
        // The neighbour at (1,3) shows that the 1 x 1 copy wrote only its own pixel.
        EXPECT_EQ(pixel(destination.get(), 1, 3), background);
    }
}

struct CopyCase {
    int dx, dy, sx, sy, width, height;
    const char* what;
};

TEST_F(ImagesTest, MaskedCopyClipsToBothBuffers) {
    // A 480-pixel panel into a small wallpaper, and rectangles that run off
    // either buffer on any side: exactly the pixels whose source and
    // destination both lie in their buffers are copied.
    const CopyCase cases[] = {
        {0, 20, 0, 0, 480, 12, "panel wider than the wallpaper"},
        {3, 2, 5, 1, 20, 10, "inside both"},
        {-7, -2, 0, 0, 30, 10, "destination before the top left corner"},
        {0, 0, -9, -3, 30, 40, "source before the top left corner"},
        {50, 25, 500, 20, 40, 40, "past both right and bottom edges"},
        {2, 2, 0, 0, INT_MAX, INT_MAX, "sizes whose end overflows an int"},
        {200, 0, 0, 0, 10, 10, "destination wholly outside"},
    };
    for (const CopyCase& c : cases) {
        HeapImage source = newImage(480, 32);  // 512 x 32 buffer
        HeapImage destination = newImage(60, 30, 0xFF000000);  // 64 x 32 buffer
        // One pixel in three, where (x + y) is a multiple of 3, gets alpha 0x10 and so falls below
        // the copy threshold. The low bits hold y << 12 | x, which makes each pixel unique (x up
        // to 511 fits in 12 bits).
        for (int y = 0; y < source->textureHeight; ++y)
            for (int x = 0; x < source->textureWidth; ++x)
                pixel(source.get(), x, y) = ((x + y) % 3 ? 0xFF000000u : 0x10000000u) | uint32_t(y << 12 | x);
        // The expected result starts as the untouched destination and is then built by applying
        // the copy rule pixel by pixel.
        std::vector<uint32_t> expected(destination->pixels, destination->pixels + bufferPixels(destination.get()));
        // The caps of 100 rows and 600 columns keep the INT_MAX sizes from looping for ever. They
        // are larger than any offset at which these cases can still land inside both buffers,
        // which have at most 32 rows and 512 columns.
        for (int64_t r = 0; r < std::min(c.height, 100); ++r)
            for (int64_t col = 0; col < std::min(c.width, 600); ++col) {
                int64_t sx = c.sx + col, sy = c.sy + r, dx = c.dx + col, dy = c.dy + r;
                if (!inside(source.get(), sx, sy) || !inside(destination.get(), dx, dy)) continue;
                uint32_t value = pixel(source.get(), int(sx), int(sy));
                // This is the same 0x7E alpha threshold tested above, applied only where both the
                // source and the destination lie inside their buffers.
                if ((value >> 24) >= 0x7E) expected[dy * destination->textureWidth + dx] = value;
            }
        pxCopyImageMasked(c.dx, c.dy, source.get(), c.sx, c.sy, c.width, c.height, destination.get());
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(destination->pixels[i], expected[i]) << c.what << " at " << i;
    }
}

// --- Records that view part of a shared image --------------------------------

// A window's canvas as the shell builds it: a heap record whose pixels start
// at column 4, row 30 of a shared 264 x 164 frame (a 512 x 256 buffer) and
// that keeps the frame's texture size and block ids. Taken by its own fields,
// its buffer would run 30 rows and 4 pixels past the frame's block, into the
// red zone behind it (AddressSanitizer reports any access there) and the
// next block, which the test build poisons and the test checks.
class CanvasViewTest : public ImagesTest {
protected:
    // The canvas starts at column 4 and row 30 of the frame, whose buffer is 512 x 256.
    static constexpr int kLeft = 4, kTop = 30;
    static constexpr int kFrameColumns = 512, kFrameRows = 256;
    static constexpr uint32_t kColour = 0xFF3366CC;

    void SetUp() override {
        ImagesTest::SetUp();
        // A 264 x 164 frame rounds up to a 512 x 256 buffer, which the ASSERT_EQs below confirm.
        // m_next is allocated right after it, so its blocks come next in the partition.
        m_frame = pxNewSharedImage(264, 164, 0, "buf");
        m_next = pxNewSharedImage(16, 16, 0, "next");
        ASSERT_TRUE(m_frame && m_next);
        ASSERT_EQ(m_frame->textureWidth, kFrameColumns);
        ASSERT_EQ(m_frame->textureHeight, kFrameRows);
        // A snapshot of the next record taken before any writes, so that expectNextBlockUntouched
        // can compare every byte of it.
        m_nextRecord = *m_next;
        // Copies the whole frame record, keeping its texture size and block ids, then narrows the
        // logical size and moves pixels to 30 * 512 + 4 = 15364 elements into the frame.
        m_canvas = *m_frame;
        m_canvas.width = 256;
        m_canvas.height = 128;
        m_canvas.pixels = m_frame->pixels + kTop * kFrameColumns + kLeft;
    }

    void TearDown() override {
        pxDeleteSharedImage(m_next);
        pxDeleteSharedImage(m_frame);
    }

    // Besides the byte-for-byte record check, the next image's pixels were created zero and must
    // still be zero.
    void expectNextBlockUntouched() {
        EXPECT_EQ(std::memcmp(m_next, &m_nextRecord, sizeof m_nextRecord), 0) << "the next record";
        for (size_t i = 0; i < bufferPixels(m_next); ++i) ASSERT_EQ(m_next->pixels[i], 0u) << "the next pixels, " << i;
    }

    PxImage* m_frame = nullptr;
    PxImage* m_next = nullptr;
    PxImage m_nextRecord{};
    PxImage m_canvas{};
};

// Each writer is given more than the canvas's own buffer allows; what
// changes is the frame from the writer's first canvas pixel to the frame
// block's right edge and last row, and nothing behind the block.
TEST_F(CanvasViewTest, WritesStayInsideTheFramesBlock) {
    // firstColumn and firstRow are canvas coordinates, and written is the value expected in every
    // frame pixel from that point on.
    struct Case {
        const char* what;
        void (*write)(PxImage& canvas);
        int firstColumn, firstRow;  // on the canvas
        uint32_t written;
    };
    const Case cases[] = {
        {"a fill of the canvas's whole buffer",
         [](PxImage& canvas) { pxFillRect(0, 0, canvas.textureWidth, canvas.textureHeight, kColour, &canvas); }, 0,
         0, kColour},
        {"a fill from inside the canvas past any end",
         [](PxImage& canvas) { pxFillRect(100, 50, INT_MAX, INT_MAX, kColour, &canvas); }, 100, 50, kColour},
        {"a masked copy of a buffer as large as the canvas's",
         [](PxImage& canvas) {
             // The source has the canvas's full 512 x 256 texture size, so the copy asks for more
             // than the frame block holds past the canvas origin.
             HeapImage source = newImage(int16_t(canvas.textureWidth), int16_t(canvas.textureHeight), kColour);
             pxCopyImageMasked(0, 0, source.get(), 0, 0, canvas.textureWidth, canvas.textureHeight, &canvas);
         },
         0, 0, kColour},
        {"the image alpha", [](PxImage& canvas) { pxSetImageAlpha(&canvas, 0x80); }, 0, 0, 0x80000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame is cleared before each case, so one case's writes cannot hide another's.
        std::fill_n(m_frame->pixels, bufferPixels(m_frame), 0u);
        c.write(m_canvas);
        for (int y = 0; y < kFrameRows; ++y)
            for (int x = 0; x < kFrameColumns; ++x) {
                // Frame pixel (x,y) is written exactly when it is at or right of column 4 +
                // firstColumn and at or below row 30 + firstRow. Columns 0 to 3 of later rows stay
                // 0, so writes do not wrap past the right edge into the next row.
                bool written = x >= kLeft + c.firstColumn && y >= kTop + c.firstRow;
                ASSERT_EQ(pixel(m_frame, x, y), written ? c.written : 0u) << "frame pixel " << x << "," << y;
            }
        expectNextBlockUntouched();
    }
}

// The canvas as the source of a masked copy reads no further either: the
// frame's pixels arrive up to its block's edge, nothing from behind it.
TEST_F(CanvasViewTest, ReadsStayInsideTheFramesBlock) {
    std::fill_n(m_frame->pixels, bufferPixels(m_frame), kColour);
    HeapImage destination = newImage(int16_t(kFrameColumns), int16_t(kFrameRows));
    pxCopyImageMasked(0, 0, &m_canvas, 0, 0, kFrameColumns, kFrameRows, destination.get());
    for (int y = 0; y < kFrameRows; ++y)
        for (int x = 0; x < kFrameColumns; ++x) {
            // Only 508 columns (512 - 4) and 226 rows (256 - 30) of frame pixels lie past the
            // canvas origin, so everything outside that area of the destination stays 0.
            bool copied = x < kFrameColumns - kLeft && y < kFrameRows - kTop;
            ASSERT_EQ(pixel(destination.get(), x, y), copied ? kColour : 0u) << x << "," << y;
        }
}

// --- Lines and runs ------------------------------------------------------------

constexpr int kLineStride = 512;
// The buffer has rows past 271, so writes beyond the limits the line operations are given stay
// visible in it.
constexpr int kLineRows = 300;
constexpr uint32_t kLineColour = 0xFF00FFFF;

enum class LineOperation { Line, HLine, VLine };

struct LineCase {
    LineOperation operation;
    int a0, a1, a2, a3;  // Line: x0, y0, x1, y1; HLine: x0, x1, y; VLine: y0, y1, x
    int limitA, limitB;  // Line: column limit, last row; HLine: last column, last row; VLine: last column, row limit
    std::vector<std::pair<int, int>> plotted;  // expected (x, y); a range helper fills long runs
    const char* what;
};

// Builds an inclusive run: rowRun(0, 0, 3) gives four points, (0,0) through (3,0).
std::vector<std::pair<int, int>> rowRun(int y, int x0, int x1) {
    std::vector<std::pair<int, int>> points;
    for (int x = x0; x <= x1; ++x) points.push_back({x, y});
    return points;
}

std::vector<std::pair<int, int>> columnRun(int x, int y0, int y1) {
    std::vector<std::pair<int, int>> points;
    for (int y = y0; y <= y1; ++y) points.push_back({x, y});
    return points;
}

TEST_F(ImagesTest, LineOperationsKeepTheirOwnBounds) {
    using enum LineOperation;
    // Each operation keeps its own bounds, as the cases record. For example, Line from row 270 to
    // 273 with a last row of 300 still plots only rows 270 and 271, and an end at the column limit
    // plots nothing.
    const LineCase cases[] = {
        {Line, 0, 0, 3, 0, 480, 271, rowRun(0, 0, 3), "horizontal line"},
        {Line, 3, 0, 0, 0, 480, 271, rowRun(0, 0, 3), "horizontal line drawn backwards"},
        {Line, 0, 0, 3, 3, 480, 271, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "diagonal"},
        {Line, 0, 0, 4, 2, 480, 271, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}, "x-major slope"},
        {Line, 0, 0, 2, 4, 480, 271, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}, "y-major slope"},
        {Line, 7, 9, 7, 9, 480, 271, {{7, 9}}, "a point"},
        {Line, 0, 0, 10, 0, 10, 271, {}, "one end at the column limit"},
        {Line, 0, 5, 3, 5, 480, 5, rowRun(5, 0, 3), "ends on the last row"},
        {Line, 0, 5, 3, 6, 480, 5, {}, "one end below the last row"},
        {Line, 10, 270, 10, 273, 480, 300, columnRun(10, 270, 271), "never past row 271"},
        {Line, 478, 0, 482, 0, 512, 271, rowRun(0, 478, 479), "never past column 479"},
        {Line, 500, 1, 505, 1, 512, 271, {{500, 1}}, "the first pixel is not bounded"},
        {HLine, 5, 2, 1, 0, 479, 271, rowRun(1, 2, 5), "ends given backwards"},
        {HLine, -3, 4, 0, 0, 479, 271, rowRun(0, 0, 4), "start before column 0 is skipped"},
        {HLine, -3, 600, 0, 0, 479, 271, {}, "end past the last column stops the run at once"},
        {HLine, 470, 600, 2, 0, 479, 271, rowRun(2, 470, 511), "runs on to the stride, then stops"},
        {HLine, 0, 3, 271, 0, 479, 271, rowRun(271, 0, 3), "on the last row"},
        {HLine, 0, 3, 272, 0, 479, 271, {}, "below the last row"},
        {HLine, 0, 3, -1, 0, 479, 271, {}, "above row 0"},
        {VLine, 200, 300, 4, 0, 479, 272, columnRun(4, 200, 271), "rows from the row limit on are skipped"},
        {VLine, 300, 200, 4, 0, 479, 272, columnRun(4, 200, 271), "ends given backwards"},
        {VLine, -5, 3, 6, 0, 479, 272, columnRun(6, 0, 3), "rows before 0 are skipped"},
        {VLine, -10, -2, 6, 0, 479, 272, {}, "wholly above row 0"},
        {VLine, 0, 2, 479, 0, 479, 272, columnRun(479, 0, 2), "on the last column"},
        {VLine, 0, 2, 480, 0, 479, 272, {}, "right of the last column"},
        {VLine, 0, 2, -1, 0, 479, 272, {}, "left of column 0"},
    };
    for (const LineCase& c : cases) {
        // A fresh zero buffer is made for each case, so only this case's plotted pixels can be
        // non-zero.
        std::vector<uint32_t> buffer(size_t(kLineStride) * kLineRows, 0);
        switch (c.operation) {
        case Line: pxDrawLine(c.a0, c.a1, c.a2, c.a3, buffer.data(), kLineColour, kLineStride, c.limitA, c.limitB); break;
        case HLine: pxDrawHLine(c.a0, c.a1, c.a2, buffer.data(), kLineColour, kLineStride, c.limitA, c.limitB); break;
        case VLine: pxDrawVLine(c.a0, c.a1, c.a2, buffer.data(), kLineColour, kLineStride, c.limitA, c.limitB); break;
        }
        std::vector<uint32_t> expected(buffer.size(), 0);
        for (auto [x, y] : c.plotted) expected[size_t(y) * kLineStride + x] = kLineColour;
        // Reports only the first differing pixel, split by the stride into x and y: element 1025
        // means (1,2).
        auto mismatch = std::mismatch(buffer.begin(), buffer.end(), expected.begin());
        size_t at = size_t(mismatch.first - buffer.begin());
        EXPECT_EQ(mismatch.first, buffer.end())
            << c.what << ": first difference at " << at % kLineStride << "," << at / kLineStride;
    }
}

// --- Colour keys and image alpha -------------------------------------------

constexpr uint32_t kOpaqueGreen = 0xFF00FF00;
// A key is stored with its alpha cleared, and keyed pixels become this value.
constexpr uint32_t kGreenKey = 0x0000FF00;

// A 5 x 3 picture in an 8 x 4 buffer: greens of several alphas, near-greens,
// and greens outside the logical area.
HeapImage keyedPicture() {
    // The picture is 5 x 3 in an 8 x 4 buffer. The fill covers only the logical area, so the
    // padding stays 0.
    HeapImage image = newImage(5, 3, 0xFF202020);
    pixel(image.get(), 0, 0) = 0xFF00FF00;
    pixel(image.get(), 1, 0) = 0x0000FF00;
    pixel(image.get(), 2, 1) = 0x3300FF00;
    pixel(image.get(), 3, 1) = 0xFF01FF00;  // red 1: not the key
    pixel(image.get(), 4, 2) = 0xFF00FE00;  // green 254: not the key
    pixel(image.get(), 5, 0) = 0xFF00FF00;  // outside the logical width
    pixel(image.get(), 0, 3) = 0x8000FF00;  // outside the logical height
    return image;
}

TEST_F(ImagesTest, ColourKeyClearsAlphaOfMatchingLogicalPixels) {
    HeapImage image = keyedPicture();
    std::vector<uint32_t> before(image->pixels, image->pixels + bufferPixels(image.get()));
    pxAddColorKey(image.get(), kOpaqueGreen);
    ASSERT_EQ(image->keyCount, 1);
    EXPECT_EQ(image->keys[0], kGreenKey);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t old = before[size_t(y) * 8 + x];
            bool logical = x < 5 && y < 3;
            // A logical pixel whose RGB matches the key loses its alpha whatever the alpha was, so
            // 0x3300FF00 becomes 0x0000FF00. Padding pixels keep their values even when they are
            // green.
            uint32_t expected = logical && (old & 0xFFFFFF) == kGreenKey ? kGreenKey : old;
            EXPECT_EQ(pixel(image.get(), x, y), expected) << x << "," << y;
        }

    // A second key clears the alpha of the grey background as well; (4,0) is one of those
    // background pixels.
    pxAddColorKey(image.get(), 0xFF202020);
    ASSERT_EQ(image->keyCount, 2);
    EXPECT_EQ(image->keys[0], kGreenKey) << "earlier keys are kept";
    EXPECT_EQ(image->keys[1], 0x00202020u);
    EXPECT_EQ(pixel(image.get(), 4, 0), 0x00202020u);
}

TEST_F(ImagesTest, KeyListHoldsAtMost255Keys) {
    // keyCount is 8-bit: a 256th key would wrap it to 0 and lose the list.
    HeapImage image = newImage(2, 2, 0xFF000100);
    // Key k has green value k, so the pixel 0xFF000100 matches the key for k = 1. The 256th call,
    // for k = 255, must not be added.
    for (uint32_t k = 0; k < 256; ++k) pxAddColorKey(image.get(), 0xFF000000 | k << 8);
    ASSERT_EQ(image->keyCount, 255);
    EXPECT_EQ(image->keys[254], 0x0000FE00u);
    EXPECT_EQ(pixel(image.get(), 0, 0), 0x00000100u) << "keyed by the second key";
}

TEST_F(ImagesTest, ImageAlphaCoversTheWholeBufferButKeyedPixels) {
    struct AlphaCase {
        bool keyed;
        int argument;
    };
    // 0x180 is tested as well, because only its low 8 bits, 0x80, are used.
    for (AlphaCase c : {AlphaCase{false, 0x80}, AlphaCase{true, 0x80}, AlphaCase{false, 0x180}}) {
        HeapImage image = keyedPicture();
        if (c.keyed) pxAddColorKey(image.get(), kOpaqueGreen);
        std::vector<uint32_t> before(image->pixels, image->pixels + bufferPixels(image.get()));
        pxSetImageAlpha(image.get(), c.argument);
        EXPECT_EQ(image->alpha, 0x80) << "only the low 8 bits count";
        for (size_t i = 0; i < before.size(); ++i) {
            // In the keyed run, only pixels that the key itself turned into kGreenKey stay as they
            // are. Without a key, (1,0) is plain 0x0000FF00 and gets alpha 0x80 like every other
            // pixel.
            bool stays = c.keyed && before[i] == kGreenKey;
            uint32_t expected = stays ? kGreenKey : (before[i] & 0xFFFFFF) | 0x80000000;
            ASSERT_EQ(image->pixels[i], expected) << "keyed " << c.keyed << " pixel " << i;
        }
        // The zero pixels outside the picture became black of alpha 0x80.
        EXPECT_EQ(pixel(image.get(), 7, 3), 0x80000000u);
    }
}

TEST(XorColor, XorsColourAndKeepsTheFirstAlpha) {
    // Only the RGB bits are XORed; the result takes the alpha of the first argument, so 0x12ABCDEF
    // ^ 0x34ABCDEF gives 0x12000000.
    const std::tuple<uint32_t, uint32_t, uint32_t> cases[] = {
        {0x80FFFFFF, 0x00FF0000, 0x8000FFFF},  // white ^ blue = yellow, alpha of a
        {0x00000000, 0xFF123456, 0x00123456},
        {0x12ABCDEF, 0x34ABCDEF, 0x12000000},
    };
    for (auto [a, b, expected] : cases) EXPECT_EQ(pxXorColor(a, b), expected) << std::hex << a << " " << b;
}

// --- Frame-buffer addresses ---------------------------------------------------

TEST(FrameBufferAddresses, FollowTheFlipParity) {
    zv::test::initPixmora();
    // The second frame buffer lies at a fixed offset from the VRAM base.
    uint32_t* base = reinterpret_cast<uint32_t*>(zv::vramBase());
    uint32_t* second = reinterpret_cast<uint32_t*>(zv::vramBase() + 0x88000);
    // The draw and display buffers swap on each flip: after an even number of flips, drawing goes
    // to the second buffer while the base buffer is shown.
    for (int flips = 0; flips < 4; ++flips) {
        bool even = flips % 2 == 0;
        EXPECT_EQ(pxGetDrawBuffer(), even ? second : base) << flips << " flips";
        EXPECT_EQ(pxGetDisplayBuffer(), even ? base : second) << flips << " flips";
        runScheduled([] { pxFlip(); });
    }
}

}  // namespace
