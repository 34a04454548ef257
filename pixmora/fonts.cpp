// TrueType fonts: a FreeType face over an in-memory copy of the whole font
// file, held on the heap or in two named blocks of the user partition, and
// glyph sets, the 95 printable ASCII characters rendered once into images.
//
// FreeType instances: every face is opened in one module-wide instance
// (g_state.fontLibrary), made by the first load and kept for the life of the
// module. A new instance per load that nothing releases would leak one for
// every font ever loaded, and no caller needs faces in separate instances:
// only one thread uses fonts at a time, and FreeType makes no platform call,
// so no other thread can run in the middle of a FreeType call.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pixmora/fonts.h"
#include "pixmora/imagememory.h"
#include "pixmora/state.h"
#include "platform/console/debugscreen.h"
#include "platform/console/memory.h"
#include "platform/console/threads.h"

namespace pixmora {

namespace {

constexpr char kNoMemoryMessage[] = "Not enough memory to cache font file.\n";
constexpr char kBadFontMessage[] = "Error loading font.\n";

// A font file larger than the console's whole user memory cannot be cached.
constexpr long kMaxFontFileBytes = 24L * 1024 * 1024;

// Glyph sets: characters 0x20 to 0x7E, the baseline this many rows above the
// bottom of each glyph image, and a fixed width for the space.
constexpr int kFirstGlyphCode = 0x20;
constexpr int kBaselineRowsFromBottom = 5;
constexpr int kSpaceGlyphWidth = 11;
// A glyph pixel holds its coverage in all four bytes.
constexpr uint32_t kCoverageToPixel = 0x01010101;

// Prints why the font cannot be had on the debug screen (and, on the host,
// with the font's path on stderr) and puts the calling thread to sleep for
// good: the caller never gets a result.
[[noreturn]] void stopWithFontError(const char* message, const char* path) {
    std::fprintf(stderr, "%s: %s", path, message);
    debugScreenInit();
    debugScreenPrint(message);
    for (;;) sceKernelSleepThread();
}

bool ensureFontLibrary() { return g_state.fontLibrary || FT_Init_FreeType(&g_state.fontLibrary) == 0; }

// The record of a new font: on the heap when blockName is null, else in a
// block of that name. Null when it cannot be had.
PxFont* takeFontRecord(const char* blockName) {
    if (!blockName) return new (std::nothrow) PxFont{};
    SharedBlock block = allocateSharedBlock(blockName, sizeof(PxFont));
    if (!block) return nullptr;
    PxFont* font = new (block.address) PxFont{};
    font->recordBlock = block.id;
    return font;
}

void releaseFontRecord(PxFont* font, const char* blockName) {
    if (blockName)
        freeSharedBlock(font->recordBlock);
    else
        delete font;
}

// A buffer for the file image: on the heap, or in the block named like the
// record's block without its first character (the naming of shared images).
void* takeFileImage(PxFont* font, const char* blockName, long bytes) {
    if (bytes > kMaxFontFileBytes) return nullptr;
    if (!blockName) return std::malloc(size_t(bytes));
    SharedBlock block = allocateSharedBlock(pixelBlockName(blockName), size_t(bytes));
    if (!block) return nullptr;
    font->fileBlock = block.id;
    return block.address;
}

void releaseFileImage(PxFont* font, void* fileImage, const char* blockName) {
    if (blockName)
        freeSharedBlock(font->fileBlock);
    else
        std::free(fileImage);
}

// Bytes of an open file, rewound to its start; -1 when it cannot be sized.
long fileSize(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(file);
    std::rewind(file);
    return size;
}

// Reads the whole open file into a new file image of the font, then closes
// the file. An empty or unreadable file is not a font; in both fatal cases the
// record goes back before the thread stops.
void* readFileImage(PxFont* font, std::FILE* file, const char* path, const char* blockName, long* bytes) {
    *bytes = fileSize(file);
    if (*bytes <= 0) {
        std::fclose(file);
        releaseFontRecord(font, blockName);
        stopWithFontError(kBadFontMessage, path);
    }
    void* fileImage = takeFileImage(font, blockName, *bytes);
    if (!fileImage) {
        std::fclose(file);
        releaseFontRecord(font, blockName);
        stopWithFontError(kNoMemoryMessage, path);
    }
    size_t read = std::fread(fileImage, 1, size_t(*bytes), file);
    std::fclose(file);
    if (read != size_t(*bytes)) *bytes = -1;
    return fileImage;
}

PxFont* loadFont(const char* path, const char* blockName) {
    if (!ensureFontLibrary()) return nullptr;
    PxFont* font = takeFontRecord(blockName);
    if (!font) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        releaseFontRecord(font, blockName);
        return nullptr;
    }
    long bytes = 0;
    void* fileImage = readFileImage(font, file, path, blockName, &bytes);
    FT_Face face = nullptr;
    if (bytes < 0 || FT_New_Memory_Face(g_state.fontLibrary, static_cast<const FT_Byte*>(fileImage), bytes, 0, &face)) {
        releaseFileImage(font, fileImage, blockName);
        releaseFontRecord(font, blockName);
        stopWithFontError(kBadFontMessage, path);
    }
    font->face = face;
    font->fileImage = fileImage;
    font->path = strdup(path);
    // A font without a Unicode map keeps the map FreeType chose.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return font;
}

// A glyph image: a size x size grid of words, rows `size` apart, in a cleared
// buffer of P x P words (P the power of two not below size). The record says
// so: logical size x size, texture P x P. Null when it cannot be had.
PxImage* newGlyphImage(int size) {
    PxImage* image = allocateHeapRecord();
    if (!image) return nullptr;
    if (!initImageRecord(image, size, size) || !(image->pixels = allocateHeapPixels(imageBufferBytes(image)))) {
        freeHeapRecord(image);
        return nullptr;
    }
    std::memset(image->pixels, 0, imageBufferBytes(image));
    return image;
}

void deleteGlyphImage(PxImage* image) {
    freeHeapPixels(image->pixels);
    freeHeapRecord(image);
}

// Copies the slot's coverage bitmap into the grid with the baseline on row
// size - 5; bitmap pixels that fall outside the size x size grid are dropped.
void copyGlyphBitmap(const FT_GlyphSlotRec& slot, PxImage* image, int size) {
    const FT_Bitmap& bitmap = slot.bitmap;
    int top = size - kBaselineRowsFromBottom - slot.bitmap_top;
    for (int r = 0; r < int(bitmap.rows); ++r) {
        int y = top + r;
        if (y < 0 || y >= size) continue;
        const uint8_t* row = bitmap.buffer + r * bitmap.pitch;
        for (int c = 0; c < int(bitmap.width); ++c) {
            int x = slot.bitmap_left + c;
            if (x >= 0 && x < size) image->pixels[y * size + x] = row[c] * kCoverageToPixel;
        }
    }
}

// Renders one character at the face's current pixel size into a new glyph
// image. Null when the image cannot be had.
PxImage* buildGlyphImage(FT_Face face, int code, int size) {
    // Results are not checked: a glyph that fails keeps what the slot holds.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    renderGlyph(face, FT_ULong(code));
    PxImage* image = newGlyphImage(size);
    if (!image) return nullptr;
    image->width = int16_t(code == ' ' ? kSpaceGlyphWidth : int(face->glyph->bitmap.width) + 1);
    copyGlyphBitmap(*face->glyph, image, size);
    return image;
}

}  // namespace

FT_Error renderGlyph(FT_Face face, FT_ULong code) {
    FT_Error error = FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT);
    return error ? error : FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
}

}  // namespace pixmora

using namespace pixmora;

PxFont* pxLoadFont(const char* path) { return loadFont(path, nullptr); }

PxFont* pxLoadSharedFont(const char* path, const char* name) { return loadFont(path, name); }

int pxDeleteFont(PxFont* font) {
    FT_Done_Face(font->face);
    std::free(font->path);
    std::free(font->fileImage);
    delete font;
    return 0;
}

int pxDeleteSharedFont(PxFont* font) {
    FT_Done_Face(font->face);
    std::free(font->path);
    int recordBlock = font->recordBlock, fileBlock = font->fileBlock;
    sceKernelFreePartitionMemory(recordBlock);
    return sceKernelFreePartitionMemory(fileBlock);
}

int pxSetFontSize(PxFont* font, int size) {
    // Width 0: FreeType takes it equal to the height. The result is not
    // reported; callers always go on drawing.
    FT_Set_Pixel_Sizes(font->face, 0, FT_UInt(size));
    return 1;
}

// A set is all or nothing: when an image cannot be had (or the size is
// negative or too large), the images built so far are released and every
// entry is null; the glyph-set text functions draw nothing with such a set.
void pxCreateGlyphSet(PxImage** set, PxFont* font, int size) {
    std::fill(set, set + kPxGlyphSetSize, nullptr);
    for (int i = 0; i < kPxGlyphSetSize; ++i) {
        set[i] = buildGlyphImage(font->face, kFirstGlyphCode + i, size);
        if (set[i]) continue;
        std::for_each(set, set + i, deleteGlyphImage);
        std::fill(set, set + i, nullptr);
        return;
    }
}
