#pragma once
// StroviaWorld: Strovia's code over the real Kernel library and the staged
// Pixmora module, in this process: Strovia's import slots are bound by the module loader like
// a loaded module's, and a small shell stands in for Orvane (pointer record,
// panel height, theme record with a font). Each test writes its own
// installation tree: the menu file, the art sheet and a few solid icons.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kernel/KernelLibrary.h"
#include "kernel/zorvel/ModuleLoader.h"
#include "kernel/PixmoraImports.h"
#include "platform/Display.h"
#include "strovia/StroviaImports.h"
#include "strovia/menu.h"
#include "support/ScheduledTest.h"
#include "support/TemporaryDirectory.h"

namespace strovia_test {

const std::filesystem::path kStagedRoot = std::filesystem::path(ZORVEL_STAGED_ROOT);
const std::filesystem::path kStagedPixmora = std::filesystem::path(ZORVEL_STAGED_ROOT) / "usr/lib/zorvel/pixmora.so";

// Colours of the solid test icons, 0xAABBGGRR.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;

// The stand-in shell's records.
struct StandInShell {
    OvPointer pointer{};
    OvTheme theme{};
    int panelHeight = 32;
};
inline StandInShell g_shell;

inline OvPointer* standInGetPointer() { return &g_shell.pointer; }
inline int standInGetPanelHeight() { return g_shell.panelHeight; }
inline OvTheme* standInGetThemeDir() { return &g_shell.theme; }

inline const ZvExport kShellExports[] = {
    {0xD5399574, reinterpret_cast<ZvFunction>(&standInGetPointer)},
    {0xE5F6A5C1, reinterpret_cast<ZvFunction>(&standInGetPanelHeight)},
    {0xFFA4D116, reinterpret_cast<ZvFunction>(&standInGetThemeDir)},
};
inline const ZvLibrary kShellLibraries[] = {{"Orvane", kShellExports, 3}};
inline const ZvModuleDescriptor kShellDescriptor = {kZvModuleDescriptorVersion, "standin-shell", kShellLibraries, 1,
                                                    nullptr, 0, nullptr};

class RecordingHost : public zv::KernelHost {
public:
    void moduleReported() override { ++reports; }
    int launchModule(const std::filesystem::path& file, uint32_t, const void*) override {
        launches.push_back(file.filename().string());
        return 1;
    }
    int reports = 0;
    std::vector<std::string> launches;
};

// Writes a solid, opaque square PNG.
inline bool writeSolidPng(const std::filesystem::path& file, int size, uint32_t colour) {
    std::vector<uint32_t> pixels(size_t(size) * size, colour);  // bytes R, G, B, A
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// The installation tree, the loader with the Kernel library, the stand-in
// shell, Strovia's bound imports and the staged Pixmora, started and
// initialised. Returns an empty text or what went wrong.
class StroviaWorld {
public:
    std::string setUp() {
        zv::test::resetPlatform();
        g_shell = StandInShell{};
        g_svMenu = SvMenuState{};
        tree.copy(ZORVEL_TEST_FONT, "usr/share/fonts/default.ttf");
        tree.copy(kStagedRoot / "usr/share/strovia/table.png", "usr/share/strovia/table.png");
        for (auto [file, colour] : {std::pair{"skin/icons/folder24.png", kBlue}, std::pair{"icons/red.png", kRed},
                                    std::pair{"icons/green.png", kGreen}})
            if (!writeIcon(file, colour)) return std::string("cannot write ") + file;
        zv::Result<std::unique_ptr<zv::ModuleLoader>> made = zv::ModuleLoader::create();
        if (!made) return made.error();
        loader = made.release();
        m_stroviaDescriptor = {kZvModuleDescriptorVersion, "strovia-core", nullptr, 0, kStroviaImports, kStroviaImportCount,
                               nullptr};
        const ZvModuleDescriptor* hostModules[] = {&zv::KernelLibrary::descriptor(), &kShellDescriptor,
                                                   &m_stroviaDescriptor};
        for (const ZvModuleDescriptor* module : hostModules)
            if (auto added = loader->addHostModule(*module); !added) return added.error();
        zv::Result<const zv::ModuleLoader::Module*> pixmora = loader->load(kStagedPixmora);
        if (!pixmora) return pixmora.error();
        zv::Result<zv::InstallationRoot> root = zv::InstallationRoot::create(tree.path());
        if (!root) return root.error();
        kernel = std::make_unique<zv::KernelLibrary>(root.value(), zv::KernelSettings{}, host);
        zv::test::runScheduled([&] {
            loader->start(*pixmora.value(), 0, nullptr);
            zv::px::pxInit();
            g_shell.theme.font = zv::px::pxLoadFont(ZORVEL_TEST_FONT);
            zv::px::pxSetFontSize(g_shell.theme.font, 12);
        });
        return "";
    }

    // The lists live as long as the module; the world releases what was read.
    void tearDown() {
        for (SvMenuItem* table : launchTables) std::free(table);
        launchTables.clear();
        zv::test::runScheduled([] {
            if (g_shell.theme.font) zv::px::pxDeleteFont(g_shell.theme.font);
        });
    }

    bool writeIcon(const std::string& relative, uint32_t colour) {
        std::filesystem::path file = tree.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        return writeSolidPng(file, 24, colour);
    }

    void writeMenuFile(const std::string& text) { tree.write("usr/share/strovia/config-en", text); }

    // Runs svInitMenu over the menu file `text`.
    void initMenu(const std::string& text) {
        writeMenuFile(text);
        zv::test::runScheduled([] { svInitMenu(); });
        launchTables.push_back(g_svMenu.favourites.launchTable);
    }

    zv::test::TemporaryDirectory tree;
    std::unique_ptr<zv::ModuleLoader> loader;
    RecordingHost host;
    std::unique_ptr<zv::KernelLibrary> kernel;
    std::vector<SvMenuItem*> launchTables;

private:
    ZvModuleDescriptor m_stroviaDescriptor{};
};

// Pixel (x, y) of an image in row order.
inline uint32_t pixelOf(const PxImage* image, int x, int y) { return image->pixels[y * image->textureWidth + x]; }

// Whether any pixel of the rectangle has ink: opaque enough and dark (text
// is drawn black).
inline bool hasDarkInk(const PxImage* image, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t pixel = pixelOf(image, x, y);
            if ((pixel >> 24) >= 0x80 && (pixel & 0xFF) < 0x80) return true;
        }
    return false;
}

// Whether any pixel of the rectangle is at least half opaque.
inline bool hasOpaquePixel(const PxImage* image, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((pixelOf(image, x, y) >> 24) >= 0x80) return true;
    return false;
}

}  // namespace strovia_test
