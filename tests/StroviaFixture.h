#pragma once
// Strovia's code over the real Kernel library and the staged Pixmora module,
// in this process: Strovia's import slots are bound by the module loader like
// a loaded module's, and a small shell stands in for Orvane (pointer record,
// panel height, theme record with a font). Each test writes its own
// installation tree: the menu file, the art sheet and a few solid icons.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kernel/KernelLibrary.h"
#include "kernel/ModuleLoader.h"
#include "kernel/PixmoraImports.h"
#include "platform/Display.h"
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

class StroviaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        zv::test::resetPlatform();
        g_shell = StandInShell{};
        svResetMenuState(g_svMenu);
        m_tree.copy(ZORVEL_TEST_FONT, "usr/share/fonts/default.ttf");
        m_tree.copy(kStagedRoot / "usr/share/strovia/table.png", "usr/share/strovia/table.png");
        writeIcon("skin/icons/folder24.png", kBlue);
        writeIcon("icons/red.png", kRed);
        writeIcon("icons/green.png", kGreen);
        zv::Result<std::unique_ptr<zv::ModuleLoader>> loader = zv::ModuleLoader::create();
        ASSERT_TRUE(loader.ok());
        m_loader = loader.release();
        ASSERT_TRUE(m_loader->addHostModule(zv::KernelLibrary::descriptor()).ok());
        ASSERT_TRUE(m_loader->addHostModule(kShellDescriptor).ok());
        m_stroviaDescriptor = {kZvModuleDescriptorVersion, "strovia-core", nullptr, 0, kSvImports, kSvImportCount,
                               nullptr};
        ASSERT_TRUE(m_loader->addHostModule(m_stroviaDescriptor).ok());
        zv::Result<const zv::ModuleLoader::Module*> pixmora = m_loader->load(kStagedPixmora);
        ASSERT_TRUE(pixmora.ok()) << pixmora.error();
        zv::Result<zv::InstallationRoot> root = zv::InstallationRoot::create(m_tree.path());
        ASSERT_TRUE(root.ok()) << root.error();
        m_kernel = std::make_unique<zv::KernelLibrary>(root.value(), zv::KernelSettings{}, m_host);
        zv::test::runScheduled([&] {
            m_loader->start(*pixmora.value(), 0, nullptr);
            zv::px::pxInit();
            g_shell.theme.font = zv::px::pxLoadFont(ZORVEL_TEST_FONT);
            zv::px::pxSetFontSize(g_shell.theme.font, 12);
        });
    }

    // The lists live as long as the module; a test releases what it read.
    void TearDown() override {
        for (SvMenuItem* table : m_launchTables) std::free(table);
        zv::test::runScheduled([] {
            if (g_shell.theme.font) zv::px::pxDeleteFont(g_shell.theme.font);
        });
    }

    SvMenuList kept(SvMenuList list) {
        m_launchTables.push_back(list.launchTable);
        return list;
    }

    void writeIcon(const std::string& relative, uint32_t colour) {
        std::filesystem::path file = m_tree.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(writeSolidPng(file, 24, colour)) << file;
    }

    void writeMenuFile(const std::string& text) { m_tree.write("usr/share/strovia/config-en", text); }

    // Runs `body` on a scheduled thread and returns what it wrote to stderr.
    template <typename Body>
    std::string stderrOf(Body body) {
        ::testing::internal::CaptureStderr();
        zv::test::runScheduled(body);
        return ::testing::internal::GetCapturedStderr();
    }

    zv::test::TemporaryDirectory m_tree;
    std::unique_ptr<zv::ModuleLoader> m_loader;
    ZvModuleDescriptor m_stroviaDescriptor{};
    RecordingHost m_host;
    std::unique_ptr<zv::KernelLibrary> m_kernel;
    std::vector<SvMenuItem*> m_launchTables;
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
