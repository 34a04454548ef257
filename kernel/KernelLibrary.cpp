/*
 * Serves the Kernel library's C functions to modules. Each free function at the end forwards to
 * the one KernelLibrary that the constructor records in g_current and the destructor clears, so a
 * library must exist before any of them is called. Every path from a module goes through the
 * installation root's resolve before anything is loaded, opened or launched. A failed image or
 * font load prints a message and falls back to a checker placeholder or to the default font, and
 * files open only for reading. Readiness reports and launches are handed to the KernelHost.
 */
#include "kernel/KernelLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "kernel/PixmoraImports.h"
#include "kernel/kernel.h"
#include "platform/MemoryPartition.h"

namespace zv {

namespace {

constexpr char kDefaultFontPath[] = "usr/share/fonts/default.ttf";
constexpr char kDefaultCursorDirectory[] = "skin/cursors/default";
constexpr char kArrowFile[] = "arrow.png";
// Half of 480 and 272, so the pointer starts at the screen's centre.
constexpr int16_t kPointerStartX = 240;
constexpr int16_t kPointerStartY = 136;

// The stand-in for an image that cannot be loaded: a checker that nobody
// mistakes for art.
constexpr int16_t kPlaceholderSize = 16;
// A 16-pixel side with 4-pixel cells gives four cells across and four down.
constexpr int kPlaceholderCell = 4;
constexpr uint32_t kPlaceholderMagenta = 0xFFFF00FF;
constexpr uint32_t kPlaceholderBlack = 0xFF000000;

// Pixmora keeps a font's whole file in the partition, beside its record.
constexpr uintmax_t kFontRecordAllowance = 4096;

// Set by the constructor and cleared by the destructor, so it points to the single live library or
// is null.
KernelLibrary* g_current = nullptr;

// The exports are generated from the KERNEL_EXPORTS list, and the one library entry counts them
// from the array's size.
const ZvExport kExports[] = {KERNEL_EXPORTS(ZV_EXPORT_ENTRY, kKernelLibrary)};
const ZvLibrary kLibraries[] = {{kKernelLibrary, kExports, int(sizeof kExports / sizeof kExports[0])}};

void reportUnloadable(const char* kind, const std::string& path, const std::optional<std::filesystem::path>& file,
                      const std::string& reason, const char* fallback) {
    if (file)
        std::fprintf(stderr, "zorvel: %s \"%s\" (%s): %s; %s\n", kind, path.c_str(), file->c_str(), reason.c_str(),
                     fallback);
    else
        std::fprintf(stderr, "zorvel: %s \"%s\": %s; %s\n", kind, path.c_str(), reason.c_str(), fallback);
}

}  // namespace

KernelLibrary::KernelLibrary(InstallationRoot root, KernelSettings settings, KernelHost& host)
    : m_root(std::move(root)), m_settings(std::move(settings)), m_host(host) {
    // Only one library may be current at a time. In builds with NDEBUG the assert disappears and a
    // second library would simply replace the first.
    assert(!g_current && "one Kernel library at a time");
    g_current = this;
    // snprintf cuts the text to cursorDir's size and always ends it with a null.
    std::snprintf(m_pointer.cursorDir, sizeof m_pointer.cursorDir, "%s", kDefaultCursorDirectory);
    m_pointer.x = kPointerStartX;
    m_pointer.y = kPointerStartY;
    FT_Library freeType = nullptr;
    // If FreeType fails to start, m_freeType stays empty and loadableFont refuses every font.
    // loadFont then falls back to the default, which also fails, and returns null.
    if (FT_Init_FreeType(&freeType) == 0) m_freeType.reset(freeType);
}

KernelLibrary::~KernelLibrary() { g_current = nullptr; }

void KernelLibrary::FreeTypeDeleter::operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }

const ZvModuleDescriptor& KernelLibrary::descriptor() {
    // The descriptor is built once, on the first call, and names one library plus Pixmora's import
    // table.
    static const ZvModuleDescriptor descriptor = {
        kZvModuleDescriptorVersion, kKernelLibrary, kLibraries, 1,
        px::importTable().data(),   int(px::importTable().size()), nullptr,
    };
    return descriptor;
}

KernelLibrary& KernelLibrary::current() {
    assert(g_current && "a Kernel function was called without a Kernel library");
    return *g_current;
}

// Every load gets a block name of its own: the record's block takes the whole
// name, the data's block the name without its first character.
std::string KernelLibrary::nextBlockName(const char* kind) {
    char name[32];
    // The counter is raised before use, so names start at 1: the third load of kind "image" is
    // named "Kimage3". Names longer than 31 characters are cut.
    std::snprintf(name, sizeof name, "K%s%u", kind, ++m_loads);
    return name;
}

PxImage* KernelLibrary::loadImage(const char* path) {
    // A null path becomes empty, which resolve refuses.
    std::string relative = path ? path : "";
    std::optional<std::filesystem::path> file = m_root.resolve(relative);
    Result<void> readable = InstallationRoot::readableFile(file);
    if (readable) {
        if (PxImage* image = px::pxLoadSharedImage(file->c_str(), nextBlockName("image").c_str())) return image;
    }
    // A readable file that Pixmora could not load gets the format reason, and an unreadable one
    // gets readableFile's reason.
    std::string reason = readable ? "not an image this system reads (PNG, JPEG, 32-bit TGA)" : readable.error();
    reportUnloadable("image", relative, file, reason, "showing a placeholder");
    // The result can still be null when placeholderImage cannot allocate its image.
    return placeholderImage();
}

// A fresh image each time: callers free what they get and may swizzle it.
PxImage* KernelLibrary::placeholderImage() {
    PxImage* image = px::pxNewSharedImage(kPlaceholderSize, kPlaceholderSize, 0, nextBlockName("placeholder").c_str());
    if (!image) return nullptr;
    // Cells alternate by the parity of x/4 + y/4: (0,0) is magenta, (4,0) black and (4,4) magenta.
    // Rows are addressed through textureWidth, which may be wider than the 16 columns drawn.
    for (int y = 0; y < kPlaceholderSize; ++y)
        for (int x = 0; x < kPlaceholderSize; ++x)
            image->pixels[y * image->textureWidth + x] =
                (x / kPlaceholderCell + y / kPlaceholderCell) % 2 ? kPlaceholderBlack : kPlaceholderMagenta;
    return image;
}

PxFont* KernelLibrary::loadFont(const char* path) {
    std::string relative = path ? path : "";
    std::optional<std::filesystem::path> file = m_root.resolve(relative);
    Result<void> loadable = loadableFont(file);
    if (loadable) {
        if (PxFont* font = px::pxLoadSharedFont(file->c_str(), nextBlockName("font").c_str())) return font;
    }
    std::string reason = loadable ? "Pixmora could not load it" : loadable.error();
    // The comparison uses resolved real paths, so any spelling that reaches the default font
    // counts as the default.
    bool isDefault = file && file == m_root.resolve(kDefaultFontPath);
    reportUnloadable("font", relative, file, reason, isDefault ? "no font" : "using the default font");
    // The recursion goes at most one level deep: if the default font fails too, it is the default,
    // and null is returned.
    return isDefault ? nullptr : loadFont(kDefaultFontPath);
}

// Pixmora stops the calling thread for good on a file FreeType cannot open or
// one too large for the partition, so a file of the tree is tried here first.
Result<void> KernelLibrary::loadableFont(const std::optional<std::filesystem::path>& file) {
    if (Result<void> readable = InstallationRoot::readableFile(file); !readable) return readable;
    if (!m_freeType) return Error{"FreeType is not available"};
    FT_Face face = nullptr;
    // The face is opened only to test the file, and it is freed at once.
    if (FT_New_Face(m_freeType.get(), file->c_str(), 0, &face) != 0) return Error{"not a TrueType font"};
    FT_Done_Face(face);
    // The file's copy takes one block, so one free range must hold it (and
    // the record, which may be put in the same range first).
    std::error_code error;
    uintmax_t bytes = std::filesystem::file_size(*file, error);
    // A font of 100,000 bytes needs 104,096 bytes in one free range, and a size that cannot be
    // read is refused as well.
    if (error || bytes + kFontRecordAllowance > MemoryPartition::user().largestAllocation())
        return Error{"too large for the memory left"};
    return {};
}

OvPointer* KernelLibrary::pointer() {
    // The arrow is loaded on first use and then kept. A failed load stores the placeholder, so the
    // load is tried again only when the placeholder was null.
    if (!m_pointer.arrow) {
        std::string arrow = std::string(m_pointer.cursorDir) + "/" + kArrowFile;
        m_pointer.arrow = loadImage(arrow.c_str());
    }
    return &m_pointer;
}

int KernelLibrary::moduleReady() {
    m_host.moduleReported();
    return 0;
}

int KernelLibrary::launch(const char* path, uint32_t argumentLength, const void* argument, uint32_t options) {
    std::string relative = path ? path : "";
    // Non-zero options are refused before the path is even resolved.
    if (options != 0) {
        std::fprintf(stderr, "zorvel: cannot launch \"%s\": options 0x%X are not supported\n", relative.c_str(),
                     unsigned(options));
        return -1;
    }
    std::optional<std::filesystem::path> file = m_root.resolve(relative);
    if (!file) {
        std::fprintf(stderr, "zorvel: cannot launch \"%s\": the path leaves the installation root\n",
                     relative.c_str());
        return -1;
    }
    // The host receives the real path that resolve checked, not the module's text.
    return m_host.launchModule(*file, argumentLength, argument);
}

// Only reading: the system writes no files of the tree.
std::FILE* KernelLibrary::openFile(const char* path, const char* mode) {
    std::string relative = path ? path : "";
    std::string modeText = mode ? mode : "";
    // Only exactly "r" or "rb" is accepted, so "r+" or "w" is refused here.
    if (modeText != "r" && modeText != "rb") {
        std::fprintf(stderr, "zorvel: cannot open \"%s\": mode \"%s\" is not a reading mode (\"r\" or \"rb\")\n",
                     relative.c_str(), modeText.c_str());
        return nullptr;
    }
    std::optional<std::filesystem::path> file = m_root.resolve(relative);
    Result<void> readable = InstallationRoot::readableFile(file);
    if (readable) {
        if (std::FILE* stream = std::fopen(file->c_str(), modeText.c_str())) return stream;
    }
    // When the checks passed, the failure came from fopen, so errno gives the reason.
    std::string reason = readable ? std::strerror(errno) : readable.error();
    if (file)
        std::fprintf(stderr, "zorvel: cannot open \"%s\" (%s): %s\n", relative.c_str(), file->c_str(), reason.c_str());
    else
        std::fprintf(stderr, "zorvel: cannot open \"%s\": %s\n", relative.c_str(), reason.c_str());
    return nullptr;
}

}  // namespace zv

using zv::KernelLibrary;

// Each entry point forwards to the current library, and calling one while no library exists trips
// current()'s assert.
const char* kernelGetRootDir(void) { return KernelLibrary::current().rootDir(); }
const char* kernelGetLanguage(void) { return KernelLibrary::current().language(); }
const char* kernelGetSkinName(void) { return KernelLibrary::current().skinName(); }
PxImage* kernelLoadImage(const char* path) { return KernelLibrary::current().loadImage(path); }
PxFont* kernelLoadFont(const char* path) { return KernelLibrary::current().loadFont(path); }
OvPointer* kernelGetPointer(void) { return KernelLibrary::current().pointer(); }
int kernelModuleReady(void) { return KernelLibrary::current().moduleReady(); }
int kernelLaunch(const char* path, uint32_t argumentLength, const void* argument, uint32_t options) {
    return KernelLibrary::current().launch(path, argumentLength, argument, options);
}
// Needs no library and always returns 0.
int kernelNoOperation(void) { return 0; }
FILE* kernelOpenFile(const char* path, const char* mode) { return KernelLibrary::current().openFile(path, mode); }
