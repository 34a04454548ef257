// Loading and freeing fonts on the heap and in named blocks, the two fatal
// load errors, the pixel size, and glyph sets checked pixel by pixel against
// what FreeType renders.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pixmora.h"
#include "pixmora/imagememory.h"
#include "pixmora/state.h"
#include "platform/MemoryPartition.h"
#include "support/ScheduledTest.h"
#include "support/TestFonts.h"

namespace {

using zv::test::ReferenceFace;
using zv::test::runScheduled;
using zv::test::TestFont;
using zv::test::TestGlyphSet;

std::vector<zv::MemoryBlockInfo> liveBlocks() { return zv::MemoryPartition::user().liveBlocks(); }

std::vector<char> testFontBytes() {
    std::ifstream file(ZORVEL_TEST_FONT, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file in the test's temporary folder holding `contents`.
std::string writeTemporaryFile(const char* name, const std::string& contents) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

PxFont* loadHeapOrShared(const char* path, const char* blockName) {
    return blockName ? pxLoadSharedFont(path, blockName) : pxLoadFont(path);
}

class FontsTest : public ::testing::Test {
protected:
    void SetUp() override { zv::test::resetPlatform(); }
};

TEST_F(FontsTest, HeapFontKeepsItsPathAndFileAndTakesNoBlocks) {
    runScheduled([] {
        PxFont* font = pxLoadFont(ZORVEL_TEST_FONT);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(font->path, ZORVEL_TEST_FONT);
        EXPECT_NE(font->path, ZORVEL_TEST_FONT) << "the record keeps a copy";
        ASSERT_NE(font->face, nullptr);
        EXPECT_STREQ(font->face->family_name, "DejaVu Sans");
        EXPECT_EQ(font->face->charmap->encoding, FT_ENCODING_UNICODE);
        std::vector<char> bytes = testFontBytes();
        ASSERT_NE(font->fileImage, nullptr);
        EXPECT_EQ(std::memcmp(font->fileImage, bytes.data(), bytes.size()), 0);
        EXPECT_TRUE(liveBlocks().empty());
        EXPECT_EQ(pxDeleteFont(font), 0);
    });
}

struct SharedFontCase {
    const char* name;
    const char* fileBlockName;
};

class SharedFontTest : public FontsTest, public ::testing::WithParamInterface<SharedFontCase> {};

TEST_P(SharedFontTest, RecordAndFileImageLieInNamedBlocks) {
    const SharedFontCase& c = GetParam();
    runScheduled([&] {
        PxFont* font = pxLoadSharedFont(ZORVEL_TEST_FONT, c.name);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(font->path, ZORVEL_TEST_FONT);
        std::vector<zv::MemoryBlockInfo> blocks = liveBlocks();
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].name, c.name);
        EXPECT_EQ(blocks[0].id, font->recordBlock);
        EXPECT_EQ(blocks[0].size, sizeof(PxFont));
        EXPECT_EQ(blocks[0].address, font);
        EXPECT_EQ(blocks[1].name, c.fileBlockName);
        EXPECT_EQ(blocks[1].id, font->fileBlock);
        EXPECT_EQ(blocks[1].size, testFontBytes().size());
        EXPECT_EQ(blocks[1].address, font->fileImage);

        EXPECT_EQ(pxDeleteSharedFont(font), 0);
        EXPECT_TRUE(liveBlocks().empty());
    });
}

INSTANTIATE_TEST_SUITE_P(Names, SharedFontTest,
                         ::testing::Values(SharedFontCase{"font", "ont"}, SharedFontCase{"f", ""}));

TEST_F(FontsTest, MissingFileGivesNullAndReleasesTheRecord) {
    runScheduled([] {
        for (const char* blockName : {static_cast<const char*>(nullptr), "font"}) {
            EXPECT_EQ(loadHeapOrShared("/nonexistent/font.ttf", blockName), nullptr);
            EXPECT_TRUE(liveBlocks().empty());
        }
    });
}

TEST_F(FontsTest, FontsOpenInOneFreeTypeInstanceThatOutlivesThem) {
    runScheduled([] {
        PxFont* first = pxLoadFont(ZORVEL_TEST_FONT);
        PxFont* second = pxLoadSharedFont(ZORVEL_TEST_FONT, "font");
        EXPECT_EQ(first->face->glyph->library, pixmora::g_state.fontLibrary);
        EXPECT_EQ(second->face->glyph->library, pixmora::g_state.fontLibrary);
        pxDeleteFont(first);
        pxDeleteSharedFont(second);
        PxFont* third = pxLoadFont(ZORVEL_TEST_FONT);
        EXPECT_EQ(third->face->glyph->library, pixmora::g_state.fontLibrary);
        pxDeleteFont(third);
    });
}

TEST_F(FontsTest, SetFontSizeSetsThePixelHeightAndWidthAndReturnsOne) {
    runScheduled([] {
        TestFont font(12);
        for (int size : {14, 40}) {
            EXPECT_EQ(pxSetFontSize(font.get(), size), 1);
            EXPECT_EQ(font.get()->face->size->metrics.y_ppem, size);
            EXPECT_EQ(font.get()->face->size->metrics.x_ppem, size);
        }
    });
}

// Both fatal errors stop the loading thread for good; the run then ends with
// the scheduler's deadlock report, and stderr names the message and the file.
class FontsDeathTest : public FontsTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        FontsTest::SetUp();
    }
};

TEST_F(FontsDeathTest, FileThatIsNoFontStopsWithErrorLoadingFont) {
    struct Case {
        const char* fileName;
        std::string contents;
        const char* blockName;
    };
    const Case cases[] = {
        {"not-a-font.ttf", "This is a text file, not a TrueType font.\n", nullptr},
        {"not-a-font.ttf", "This is a text file, not a TrueType font.\n", "font"},
        {"empty.ttf", "", nullptr},
    };
    for (const Case& c : cases) {
        std::string path = writeTemporaryFile(c.fileName, c.contents);
        EXPECT_DEATH(runScheduled([&] { loadHeapOrShared(path.c_str(), c.blockName); }),
                     std::string(c.fileName) + ": Error loading font\\.")
            << c.fileName << (c.blockName ? " shared" : " heap");
    }
}

TEST_F(FontsDeathTest, SharedFontWithoutRoomForItsFileStopsWithNotEnoughMemory) {
    // Room for the record, not for the 700 KB file image.
    zv::test::resetPlatform(64 * 1024);
    EXPECT_DEATH(runScheduled([] { pxLoadSharedFont(ZORVEL_TEST_FONT, "font"); }),
                 "DejaVuSans\\.ttf: Not enough memory to cache font file\\.");
}

// Glyph sets, checked against the reference face's bitmaps: the grid's rows
// are `size` words apart in a P x P buffer, the baseline lies on row
// size - 5, and bitmap pixels outside the size x size grid are dropped.
struct GlyphSetCase {
    int faceSize;  // the pixel size the font has when the set is built
    int setSize;
    int bufferSide;
};

class GlyphSetTest : public FontsTest, public ::testing::WithParamInterface<GlyphSetCase> {};

// Word i < size x size of the buffer is grid pixel (i % size, i / size); the
// words behind the grid stay 0.
void expectGlyphImageMatches(const PxImage* image, const FT_GlyphSlotRec& slot, int size, int side) {
    int top = size - 5 - slot.bitmap_top;
    for (int index = 0; index < side * side; ++index) {
        int x = index % size, y = index / size;
        unsigned coverage = index < size * size ? zv::test::bitmapCoverage(slot.bitmap, x - slot.bitmap_left, y - top) : 0;
        ASSERT_EQ(image->pixels[index], coverage * 0x01010101u) << "word " << index;
    }
}

TEST_P(GlyphSetTest, EntriesHoldTheRenderedGlyphsOnTheirGrid) {
    const GlyphSetCase& c = GetParam();
    runScheduled([&] {
        TestFont font(c.faceSize);
        TestGlyphSet set(font.get(), c.setSize);
        ReferenceFace reference(c.faceSize);
        for (int i = 0; i < kPxGlyphSetSize; ++i) {
            SCOPED_TRACE(testing::Message() << "character " << char(0x20 + i));
            const PxImage* image = set.get()[i];
            ASSERT_NE(image, nullptr);
            const FT_GlyphSlotRec& slot = reference.render(0x20 + i);
            EXPECT_EQ(image->width, i == 0 ? 11 : int(slot.bitmap.width) + 1);
            EXPECT_EQ(image->height, c.setSize);
            EXPECT_EQ(image->textureWidth, c.bufferSide);
            EXPECT_EQ(image->textureHeight, c.bufferSide);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(image->pixels) % 16, 0u);
            expectGlyphImageMatches(image, slot, c.setSize, c.bufferSide);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlyphSetTest,
                         ::testing::Values(GlyphSetCase{16, 16, 16}, GlyphSetCase{20, 20, 32}, GlyphSetCase{12, 12, 16},
                                           // A face larger than the set: glyphs cut at the grid's edges.
                                           GlyphSetCase{24, 16, 16}));

TEST_F(FontsTest, GlyphGridsDropBitmapRowsAboveTheirTop) {
    runScheduled([] {
        TestFont font(16);
        TestGlyphSet set(font.get(), 16);
        ReferenceFace reference(16);
        // At 16 pixels "|" reaches one row above the grid (its top bearing is
        // over 16 - 5): grid row 0 holds its second bitmap row.
        const FT_GlyphSlotRec& bar = reference.render('|');
        ASSERT_EQ(16 - 5 - bar.bitmap_top, -1);
        const PxImage* image = set.entry('|');
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(image->pixels[x], zv::test::bitmapCoverage(bar.bitmap, x - bar.bitmap_left, 1) * 0x01010101u);
    });
}

TEST_F(FontsTest, GlyphSetThatCannotBeHadLeavesEveryEntryNull) {
    runScheduled([] {
        TestFont font(16);
        for (int size : {-1, 4096}) {
            TestGlyphSet set(font.get(), size);
            for (int i = 0; i < kPxGlyphSetSize; ++i) ASSERT_EQ(set.get()[i], nullptr) << "size " << size;
        }
    });
}

}  // namespace
