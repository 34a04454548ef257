// Loading image files into PxImage records: type detection by name, the frame
// the three loaders share, and the two exported loaders.
#include "pixmora/imagefiles.h"

#include <cstring>

#include "pixmora/imagememory.h"

namespace pixmora {

namespace {

// Tested in this order; the first rule with an extension found anywhere in
// the file name wins, so "cat.png.jpg" is a PNG.
struct ExtensionRule {
    ImageType type;
    const char* extensions[4];
};
constexpr ExtensionRule kExtensionRules[] = {
    {ImageType::Png, {".png", ".PNG"}},
    {ImageType::Jpeg, {".jpg", ".JPG", ".jpeg", ".JPEG"}},
    {ImageType::Tga, {".tga", ".TGA"}},
};

const char* fileNameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool containsAny(const char* fileName, const char* const (&extensions)[4]) {
    for (const char* extension : extensions)
        if (extension && std::strstr(fileName, extension)) return true;
    return false;
}

// The words of the pixel area outside the logical picture: the right margin
// of every picture row and every row below the picture.
void clearOutsidePicture(PxImage* image) {
    size_t marginWords = size_t(image->textureWidth - image->width);
    if (marginWords > 0)
        for (int y = 0; y < image->height; ++y) std::memset(imageRow(image, y) + image->width, 0, marginWords * 4);
    size_t rowsBelow = size_t(image->textureHeight - image->height);
    std::memset(imageRow(image, image->height), 0, rowsBelow * size_t(image->textureWidth) * 4);
}

bool takeHeapPixels(PxImage* image) {
    image->pixels = allocateHeapPixels(imageBufferBytes(image));
    return image->pixels != nullptr;
}

bool takeSharedPixels(PxImage* image, const char* name) {
    SharedBlock block = allocateSharedBlock(pixelBlockName(name), imageBufferBytes(image));
    if (!block) return false;
    image->pixelBlock = block.id;
    image->pixels = static_cast<uint32_t*>(block.address);
    return true;
}

void applyLoadDefaults(PxImage* image) {
    image->swizzled = 0;
    image->alpha = 255;
    image->keyCount = 0;
}

PxImage* loadImageFile(const char* path, bool shared, const char* name) {
    PxImage* image = nullptr;
    switch (detectImageType(path)) {
    case ImageType::Png: image = loadPngFile(path, shared, name); break;
    case ImageType::Jpeg: image = loadJpegFile(path, shared, name); break;
    case ImageType::Tga: image = loadTgaFile(path, shared, name); break;
    case ImageType::None: return nullptr;
    }
    if (image) applyLoadDefaults(image);
    return image;
}

}  // namespace

ImageType detectImageType(const char* path) {
    const char* fileName = fileNameOf(path);
    for (const ExtensionRule& rule : kExtensionRules)
        if (containsAny(fileName, rule.extensions)) return rule.type;
    return ImageType::None;
}

bool takeImageRecord(ImageLoad& load) {
    if (!load.shared) {
        load.image = allocateHeapRecord();
        return load.image != nullptr;
    }
    SharedBlock block = allocateSharedBlock(load.name, sizeof(PxImage));
    if (!block) return false;
    load.recordBlock = block.id;
    load.image = static_cast<PxImage*>(block.address);
    *load.image = PxImage{};
    load.image->recordBlock = block.id;
    return true;
}

bool takeImagePixels(ImageLoad& load, int width, int height) {
    PxImage* image = load.image;
    // Sizes come from a file: the record set-up refuses any that no PxImage
    // can hold or that would take more than the memory limit, before the
    // large allocation.
    if (!initImageRecord(image, width, height)) return false;
    image->recordBlock = load.recordBlock;
    if (!(load.shared ? takeSharedPixels(image, load.name) : takeHeapPixels(image))) return false;
    // The loaders write only the logical picture; nothing of the buffer may
    // keep stale memory the GE could sample.
    clearOutsidePicture(image);
    return true;
}

PxImage* abandonImageLoad(ImageLoad& load) {
    if (load.image) {
        if (load.shared) releaseSharedImage(load.image);
        else releaseHeapImage(load.image);
    }
    load.image = nullptr;
    return nullptr;
}

}  // namespace pixmora

PxImage* pxLoadImage(const char* path) { return pixmora::loadImageFile(path, false, nullptr); }

PxImage* pxLoadSharedImage(const char* path, const char* name) { return pixmora::loadImageFile(path, true, name); }
