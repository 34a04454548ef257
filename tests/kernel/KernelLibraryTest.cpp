// The Kernel library over the real Pixmora module: the run's settings, paths
// under the root, images and fonts as shared blocks, the fallbacks for bad
// files, and the pointer record.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/KernelLibrary.h"
#include "kernel/zorvel/ModuleLoader.h"
#include "kernel/PixmoraImports.h"
#include "kernel/kernel.h"
#include "platform/Display.h"
#include "platform/MemoryPartition.h"
#include "platform/console/memory.h"
#include "support/ScheduledTest.h"
#include "support/TemporaryDirectory.h"

namespace {

using zv::test::TemporaryDirectory;

// The Pixmora module as staged for the run; SetUp loads it before any kernel call is made.
const std::filesystem::path kStagedPixmora = std::filesystem::path(ZORVEL_STAGED_ROOT) / "usr/lib/zorvel/pixmora.so";
// The placeholder image's two colours: a pixel at (x, y) is kMagenta when x / 4 + y / 4 is even
// and kBlack when it is odd, giving 4 by 4 tiles.
constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kBlack = 0xFF000000;

// These offsets hold the pointer record to the layout the modules read it by: the directory text
// first, then x at 512 and y at 514.
static_assert(offsetof(OvPointer, cursorDir) == 0);
static_assert(offsetof(OvPointer, x) == 512);
static_assert(offsetof(OvPointer, y) == 514);
// The arrow is only required to sit at 516 or later on a pointer-aligned offset, so the check
// holds with 4-byte pointers (516) and with 8-byte pointers, where 516 rounds up to 520.
static_assert(offsetof(OvPointer, arrow) % alignof(PxImage*) == 0 && offsetof(OvPointer, arrow) >= 516);

// Stands in for the host so tests can see what the kernel library asks of it: each moduleReported
// call is counted, and each launch is recorded with its path.
class RecordingHost : public zv::KernelHost {
public:
    void moduleReported() override { ++reports; }
    int launchModule(const std::filesystem::path& file, uint32_t, const void*) override {
        launches.push_back(file);
        // A fixed value that is not 0 or -1, so a kernelLaunch that passes the host's result back
        // can be told apart from a refusal.
        return 7;
    }
    int reports = 0;
    std::vector<std::filesystem::path> launches;
};

// A 480 x 272 PNG whose pixel (0, 0) is red.
void writeRedCornerPng(const std::filesystem::path& file) {
    zv::Frame frame;
    // Only the top-left pixel is set; tests read pixels[0] back as 0xFF0000FF to tell this picture
    // from the placeholder.
    frame.pixels[0] = 0xFF0000FF;
    // Parent folders are made here, so callers can name a file in a folder that does not exist
    // yet.
    std::filesystem::create_directories(file.parent_path());
    zv::Result<void> written = zv::writeFramePng(frame, file.string());
    ASSERT_TRUE(written.ok()) << written.error();
}

// Names of the blocks still live in the user partition; tests count them to see how many blocks an
// image, font or pointer record holds, and SetUp's platform reset keeps earlier tests' blocks out
// of the count.
std::vector<std::string> liveBlockNames() {
    std::vector<std::string> names;
    for (const zv::MemoryBlockInfo& block : zv::MemoryPartition::user().liveBlocks()) names.push_back(block.name);
    return names;
}

class KernelLibraryTest : public ::testing::Test {
protected:
    // The tree holds the default font, the plain theme's font and the default cursor's arrow,
    // which the fallback and pointer tests rely on. The loader is built next, and the kernel
    // library is made last over that tree.
    void SetUp() override {
        zv::test::resetPlatform();
        m_tree.copy(ZORVEL_TEST_FONT, "usr/share/fonts/default.ttf");
        m_tree.copy(ZORVEL_TEST_FONT, "skin/themes/plain/font.ttf");
        writeRedCornerPng(m_tree.path() / "skin/cursors/default/arrow.png");
        zv::Result<std::unique_ptr<zv::ModuleLoader>> loader = zv::ModuleLoader::create();
        ASSERT_TRUE(loader.ok());
        m_loader = loader.release();
        // The kernel library is registered as a host module before Pixmora is loaded, so its
        // exports are already in the loader when Pixmora is loaded and started.
        ASSERT_TRUE(m_loader->addHostModule(zv::KernelLibrary::descriptor()).ok());
        zv::Result<const zv::ModuleLoader::Module*> pixmora = m_loader->load(kStagedPixmora);
        ASSERT_TRUE(pixmora.ok()) << pixmora.error();
        // Starting the module and pxInit run inside runScheduled, as every Pixmora call in this
        // file does.
        zv::test::runScheduled([&] {
            m_loader->start(*pixmora.value(), 0, nullptr);
            zv::px::pxInit();
        });
        // The root is given with a trailing slash on purpose; the first test checks that the
        // reported root comes back without it.
        makeKernel(m_tree.path().string() + "/");
    }

    // The old library is dropped before the new one is made, so only one KernelLibrary exists at a
    // time and the global kernel* calls answer for the newest one. Default settings give language
    // "en" and skin "default".
    void makeKernel(const std::filesystem::path& root, zv::KernelSettings settings = {}) {
        m_kernel.reset();
        zv::Result<zv::InstallationRoot> installation = zv::InstallationRoot::create(root);
        ASSERT_TRUE(installation.ok()) << installation.error();
        m_kernel = std::make_unique<zv::KernelLibrary>(installation.value(), std::move(settings), m_host);
    }

    // The canonical form is used because the temporary folder may be reached through a link, and
    // the kernel reports the root fully resolved.
    std::string rootText() const { return std::filesystem::canonical(m_tree.path()).string(); }

    TemporaryDirectory m_tree;
    std::unique_ptr<zv::ModuleLoader> m_loader;
    RecordingHost m_host;
    std::unique_ptr<zv::KernelLibrary> m_kernel;
};

// The reported root is canonical and has no trailing slash, whatever spelling it was given in. The
// root "/" is reported as "", so a format such as "%s/home" still yields "/home" and not "//home".
TEST_F(KernelLibraryTest, SettingsAndTheRootWithoutTrailingSlash) {
    EXPECT_EQ(std::string(kernelGetRootDir()), rootText());
    EXPECT_STREQ(kernelGetLanguage(), "en");
    EXPECT_STREQ(kernelGetSkinName(), "default");
    // "skin/.." names the tree itself and must report the same root. The settings replace the
    // language and the skin name.
    makeKernel(m_tree.path() / "skin/..", {"fr", "night"});
    EXPECT_EQ(std::string(kernelGetRootDir()), rootText());
    EXPECT_STREQ(kernelGetLanguage(), "fr");
    EXPECT_STREQ(kernelGetSkinName(), "night");
    makeKernel("/");
    EXPECT_STREQ(kernelGetRootDir(), "") << "\"%s/home\" must name /home";
}

TEST_F(KernelLibraryTest, RelativePathsResolveUnderTheRoot) {
    const zv::InstallationRoot& root = m_kernel->root();
    // A path given to resolve, and the expected result relative to the root; nullopt means the
    // path is refused.
    struct Case {
        std::string path;
        std::optional<std::string> file;  // relative to the root
    };
    // Dots and doubled slashes collapse, and an absolute path inside the root is accepted. The
    // root itself, the empty path and any path that climbs out are refused. The "-other" case
    // begins with the root's text but names a sibling folder, so matching a text prefix of the
    // root is not enough.
    const std::vector<Case> cases = {
        {"skin/a.png", "skin/a.png"},
        {"./skin//b/../a.png", "skin/a.png"},
        {rootText() + "/home/x", "home/x"},
        {"../x", std::nullopt},
        {"skin/../../x", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {rootText() + "-other/x", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<std::filesystem::path> file = root.resolve(c.path);
        // Presence is asserted first, so *file is only read when both sides hold a value.
        ASSERT_EQ(file.has_value(), c.file.has_value()) << c.path;
        if (file) {
            EXPECT_EQ(*file, std::filesystem::path(rootText()) / *c.file) << c.path;
        }
    }
}

// A link that stays inside the tree is part of the installation; one that
// leads out of it is refused for every kind of file the tree hands out, as
// ".." is, with the usual message naming the path.
TEST_F(KernelLibraryTest, SymbolicLinksAreFollowedButMayNotLeaveTheRoot) {
    // The outside folder holds a picture, a font and a text file. Links in the tree lead to each
    // of them, a linked folder leads out as usr/lib/zorvel, and home/alias is a link that stays
    // inside.
    TemporaryDirectory outside;
    writeRedCornerPng(outside.path() / "leak.png");
    outside.copy(ZORVEL_TEST_FONT, "leak.ttf");
    outside.write("secret.txt", "outside\n");
    writeRedCornerPng(m_tree.path() / "home/demo/background.png");
    // Only usr/lib is made; usr/lib/zorvel must not exist, because the link is created under that
    // name.
    std::filesystem::create_directories(m_tree.path() / "usr/lib");
    std::filesystem::create_symlink(outside.path() / "leak.png", m_tree.path() / "home/demo/leak.png");
    std::filesystem::create_symlink(outside.path() / "leak.ttf", m_tree.path() / "home/demo/leak.ttf");
    std::filesystem::create_symlink(outside.path() / "secret.txt", m_tree.path() / "home/demo/config.ini");
    std::filesystem::create_symlink(outside.path(), m_tree.path() / "usr/lib/zorvel");
    // The relative target "demo" is read from the link's own folder, so home/alias points at
    // home/demo inside the tree.
    std::filesystem::create_symlink("demo", m_tree.path() / "home/alias");
    m_tree.write("home/demo/notes.txt", "inside\n");

    const zv::InstallationRoot& root = m_kernel->root();
    EXPECT_FALSE(root.resolve("home/demo/leak.png"));
    EXPECT_FALSE(root.resolve("usr/lib/zorvel/tellix.so")) << "a linked folder leading out";
    EXPECT_FALSE(root.resolve(rootText() + "/home/demo/config.ini"));
    // A link that stays inside resolves to the file it points to, not to the alias path.
    ASSERT_TRUE(root.resolve("home/alias/background.png"));
    EXPECT_EQ(*root.resolve("home/alias/background.png"),
              std::filesystem::path(rootText()) / "home/demo/background.png");

    // Runs one scheduled call with stderr captured and returns what it wrote, so each refusal's
    // message can be checked.
    auto stderrOf = [](auto&& call) {
        ::testing::internal::CaptureStderr();
        zv::test::runScheduled(call);
        return ::testing::internal::GetCapturedStderr();
    };
    PxImage* image = nullptr;
    std::string message = stderrOf([&] { image = kernelLoadImage("home/demo/leak.png"); });
    ASSERT_NE(image, nullptr);
    // A refused image still gives an image: the 16-pixel-wide placeholder, not the 480-wide
    // picture outside the tree.
    EXPECT_EQ(image->width, 16) << "the placeholder, not the outside picture";
    EXPECT_NE(message.find("\"home/demo/leak.png\": the path leaves the installation root"), std::string::npos)
        << message;
    PxImage* inside = nullptr;
    // Loading through the inside link writes nothing to stderr and gives the real 480-pixel-wide
    // picture.
    EXPECT_EQ(stderrOf([&] { inside = kernelLoadImage("home/alias/background.png"); }), "");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->width, 480);

    PxFont* font = nullptr;
    message = stderrOf([&] { font = kernelLoadFont("home/demo/leak.ttf"); });
    ASSERT_NE(font, nullptr);
    // A font link that leads out falls back to the default font, which font->path names by its
    // full path under the root.
    EXPECT_EQ(std::string(font->path), rootText() + "/usr/share/fonts/default.ttf");
    EXPECT_NE(message.find("the path leaves the installation root"), std::string::npos) << message;

    int launched = 0;
    message = stderrOf([&] { launched = kernelLaunch("usr/lib/zorvel/tellix.so", 0, nullptr, 0); });
    // A refused launch returns -1 and never reaches the host.
    EXPECT_EQ(launched, -1);
    EXPECT_TRUE(m_host.launches.empty());
    EXPECT_NE(message.find("\"usr/lib/zorvel/tellix.so\": the path leaves the installation root"), std::string::npos)
        << message;

    // The stream starts non-null, so the check below sees the null the call returned rather than
    // the starting value.
    FILE* stream = reinterpret_cast<FILE*>(1);
    message = stderrOf([&] { stream = kernelOpenFile("home/demo/config.ini", "r"); });
    EXPECT_EQ(stream, nullptr);
    EXPECT_NE(message.find("\"home/demo/config.ini\": the path leaves the installation root"), std::string::npos)
        << message;
    // The placeholder is a shared image too and is deleted like the real ones.
    zv::test::runScheduled([&] {
        zv::px::pxDeleteSharedImage(image);
        zv::px::pxDeleteSharedImage(inside);
        zv::px::pxDeleteSharedFont(font);
    });
}

// Both the relative and the absolute spelling of a tree file open in both reading modes. Each
// refusal gives null and exactly one stderr line that quotes the path as given and states the
// reason.
TEST_F(KernelLibraryTest, OpenFileReadsFilesOfTheTreeOnly) {
    m_tree.write("home/demo/config.ini", "theme = default\n");
    auto firstLine = [](FILE* stream) {
        char line[64] = {};
        // An empty stream makes fgets return null, which shows up as "(nothing)" rather than as an
        // empty line.
        if (!std::fgets(line, sizeof line, stream)) return std::string("(nothing)");
        return std::string(line);
    };
    for (std::string path : {std::string("home/demo/config.ini"), rootText() + "/home/demo/config.ini"}) {
        for (const char* mode : {"r", "rb"}) {
            FILE* stream = kernelOpenFile(path.c_str(), mode);
            ASSERT_NE(stream, nullptr) << path << " " << mode;
            EXPECT_EQ(firstLine(stream), "theme = default\n");
            std::fclose(stream);
        }
    }
    struct Case {
        const char* path;
        const char* mode;
        const char* message;
    };
    const Case refusals[] = {
        {"home/demo/config.ini", "w", "mode \"w\" is not a reading mode"},
        {"home/demo/config.ini", "r+", "mode \"r+\" is not a reading mode"},
        {"home/demo/config.ini", "a", "mode \"a\" is not a reading mode"},
        {"home/demo/missing.ini", "r", "no such file"},
        {"home/demo", "r", "not a file"},
        {"../config.ini", "r", "the path leaves the installation root"},
        {"/etc/passwd", "r", "the path leaves the installation root"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(std::string(c.path) + " " + c.mode);
        ::testing::internal::CaptureStderr();
        FILE* stream = kernelOpenFile(c.path, c.mode);
        std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(stream, nullptr);
        // A stream returned in spite of the expectation is closed, so a failing case leaves
        // nothing open.
        if (stream) std::fclose(stream);
        EXPECT_NE(message.find(std::string("\"") + c.path + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
    std::string written;
    // The file is read back after the refusals, to show the "w" and "a" attempts did not truncate
    // or append to it.
    std::ifstream check(m_tree.path() / "home/demo/config.ini");
    std::getline(check, written);
    EXPECT_EQ(written, "theme = default") << "a refused writing mode leaves the file alone";
}

// Two spellings of one file give two separate images, each with a record block and a pixel block
// of its own. After both are deleted, nothing is left in the partition.
TEST_F(KernelLibraryTest, ImagesAreSharedBlocksWithNamesOfTheirOwn) {
    writeRedCornerPng(m_tree.path() / "home/demo/background.png");
    PxImage* first = nullptr;
    PxImage* second = nullptr;
    zv::test::runScheduled([&] {
        first = kernelLoadImage("home/demo/background.png");
        // The ".." spelling resolves to the same file but is still loaded a second time, not
        // shared with the first image.
        second = kernelLoadImage("home/demo/../demo/background.png");
    });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->width, 480);
    EXPECT_EQ(first->height, 272);
    EXPECT_EQ(first->pixels[0], 0xFF0000FFu);
    std::vector<std::string> names = liveBlockNames();
    EXPECT_EQ(names.size(), 4u) << "a record block and a pixel block per image";
    // Sorting puts equal names next to each other, so adjacent_find returning end() proves all
    // four names differ.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "no name is used twice";
    zv::test::runScheduled([&] {
        zv::px::pxDeleteSharedImage(first);
        zv::px::pxDeleteSharedImage(second);
    });
    EXPECT_TRUE(zv::MemoryPartition::user().liveBlocks().empty());
}

// Every failure gives a fresh 16 by 16 unswizzled checkerboard and one stderr line with the quoted
// path and its reason. For example, pixel (5, 2) gives 5 / 4 + 2 / 4 = 1, which is odd, so it is
// kBlack, while (0, 0) is kMagenta.
TEST_F(KernelLibraryTest, UnloadableImagesGiveAFreshPlaceholderAndOneLine) {
    m_tree.write("skin/notes.png", "this is text, not a picture\n");
    // A folder named like a picture, to reach the "not a file" case.
    std::filesystem::create_directories(m_tree.path() / "skin/folder.png");
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"skin/missing.png", "no such file"},
        {"skin/notes.png", "not an image this system reads"},
        {"skin/folder.png", "not a file"},
        {"../outside.png", "the path leaves the installation root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ::testing::internal::CaptureStderr();
        PxImage* image = nullptr;
        zv::test::runScheduled([&] { image = kernelLoadImage(c.path); });
        std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(std::string("\"") + c.path + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->width, 16);
        ASSERT_EQ(image->height, 16);
        EXPECT_EQ(image->swizzled, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(image->pixels[y * image->textureWidth + x], (x / 4 + y / 4) % 2 ? kBlack : kMagenta)
                    << x << "," << y;
        zv::test::runScheduled([&] {
            // A second load must return a different object. Swizzling the first one and then
            // deleting both checks that neither shares blocks with the other.
            PxImage* another = kernelLoadImage(c.path);
            EXPECT_NE(another, image) << "every caller gets an image of its own";
            zv::px::pxSwizzleSharedImage(image);
            EXPECT_EQ(image->swizzled, 1);
            zv::px::pxDeleteSharedImage(image);
            zv::px::pxDeleteSharedImage(another);
        });
        EXPECT_TRUE(zv::MemoryPartition::user().liveBlocks().empty());
    }
}

// The plain theme's font loads from its own file without a message. Missing, non-TrueType and
// escaping paths fall back to the default font, with one line naming the path. Either way the font
// holds exactly two blocks until it is deleted.
TEST_F(KernelLibraryTest, FontsLoadOrFallBackToTheDefault) {
    m_tree.write("skin/themes/text/font.ttf", "not a font at all\n");
    // A real PNG under a .ttf name, so the file exists and is readable but is not a TrueType font.
    m_tree.copy(m_tree.path() / "skin/cursors/default/arrow.png", "skin/themes/picture/font.ttf");
    std::string defaultFont = rootText() + "/usr/share/fonts/default.ttf";
    struct Case {
        const char* path;
        std::string loadedFrom;
        const char* message;  // empty: no message
    };
    const Case cases[] = {
        {"skin/themes/plain/font.ttf", rootText() + "/skin/themes/plain/font.ttf", ""},
        {"skin/themes/missing/font.ttf", defaultFont, "no such file; using the default font"},
        {"skin/themes/text/font.ttf", defaultFont, "not a TrueType font; using the default font"},
        {"skin/themes/picture/font.ttf", defaultFont, "not a TrueType font"},
        {"../font.ttf", defaultFont, "the path leaves the installation root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ::testing::internal::CaptureStderr();
        PxFont* font = nullptr;
        zv::test::runScheduled([&] { font = kernelLoadFont(c.path); });
        std::string message = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(std::string(font->path), c.loadedFrom);
        // Tests the first character: an empty message in the table means stderr must stay empty.
        if (*c.message) {
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_NE(message.find(c.path), std::string::npos) << message;
            EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        } else {
            EXPECT_EQ(message, "");
        }
        // The fallback also holds just two blocks, so the rejected file left no block of its own
        // behind.
        EXPECT_EQ(liveBlockNames().size(), 2u) << "a record block and a file block";
        zv::test::runScheduled([&] { zv::px::pxDeleteSharedFont(font); });
        EXPECT_TRUE(zv::MemoryPartition::user().liveBlocks().empty());
    }
}

// With the default font removed, a bad font has nothing to fall back to: the call returns null,
// the message names both the asked-for path and the default's path, and no block stays live.
TEST_F(KernelLibraryTest, WithoutADefaultFontABadFontGivesNull) {
    std::filesystem::remove(m_tree.path() / "usr/share/fonts/default.ttf");
    ::testing::internal::CaptureStderr();
    PxFont* font = reinterpret_cast<PxFont*>(1);
    zv::test::runScheduled([&] { font = kernelLoadFont("skin/themes/missing/font.ttf"); });
    std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(font, nullptr);
    EXPECT_NE(message.find("skin/themes/missing/font.ttf"), std::string::npos) << message;
    EXPECT_NE(message.find("usr/share/fonts/default.ttf"), std::string::npos) << message;
    EXPECT_TRUE(zv::MemoryPartition::user().liveBlocks().empty());
}

// Plenty of memory in total but no free range that holds the font's file:
// the font must be refused here, before Pixmora would stop the thread.
TEST_F(KernelLibraryTest, AFontThatFitsNoFreeRangeFallsBackInsteadOfStopping) {
    // Each hole is far smaller than the font file, so no free range left between the pins can hold
    // it.
    constexpr uint32_t kHoleBytes = 128 * 1024;  // well below the font file's size
    std::vector<int> holes, pins;
    // Allocates 128 KiB holes, each followed by a 1-byte pin, until partition 2 is full. Freeing
    // the holes afterwards leaves plenty of free memory, split into ranges the pins keep from
    // joining.
    for (;;) {
        int hole = sceKernelAllocPartitionMemory(2, "hole", kMemoryLowestAddress, kHoleBytes, nullptr);
        if (hole < 0) break;
        holes.push_back(hole);
        pins.push_back(sceKernelAllocPartitionMemory(2, "pin", kMemoryLowestAddress, 1, nullptr));
    }
    for (int hole : holes) sceKernelFreePartitionMemory(hole);
    // Total free memory must exceed eight times the font's size, so a refusal can only come from
    // the split ranges, not from a lack of memory overall.
    ASSERT_GT(holes.size() * kHoleBytes, 8 * std::filesystem::file_size(ZORVEL_TEST_FONT)) << "free in total";
    size_t blocksBefore = zv::MemoryPartition::user().liveBlocks().size();
    ::testing::internal::CaptureStderr();
    PxFont* font = reinterpret_cast<PxFont*>(1);
    zv::test::runScheduled([&] { font = kernelLoadFont("skin/themes/plain/font.ttf"); });
    std::string message = ::testing::internal::GetCapturedStderr();
    // The default font does not fit either, so the call returns null instead of a fallback.
    EXPECT_EQ(font, nullptr) << "neither the font nor the default font fits";
    EXPECT_NE(message.find("skin/themes/plain/font.ttf"), std::string::npos) << message;
    EXPECT_NE(message.find("too large for the memory left"), std::string::npos) << message;
    // The block count is unchanged, so the refused load left no block behind.
    EXPECT_EQ(zv::MemoryPartition::user().liveBlocks().size(), blocksBefore);
    for (int pin : pins) sceKernelFreePartitionMemory(pin);
}

// The start-up pointer record names the default cursor set, starts at 240 and 136 (half of 480 and
// 272), and holds that set's arrow.png, loaded once as a shared image.
TEST_F(KernelLibraryTest, PointerRecordOfTheStartUpProgram) {
    OvPointer* pointer = nullptr;
    zv::test::runScheduled([&] { pointer = kernelGetPointer(); });
    ASSERT_NE(pointer, nullptr);
    EXPECT_STREQ(pointer->cursorDir, "skin/cursors/default");
    EXPECT_EQ(pointer->x, 240);
    EXPECT_EQ(pointer->y, 136);
    ASSERT_NE(pointer->arrow, nullptr);
    EXPECT_EQ(pointer->arrow->width, 480) << "arrow.png of the default cursor set";
    EXPECT_EQ(pointer->arrow->pixels[0], 0xFF0000FFu);
    // Writing through the returned record and asking again shows that every call returns the same
    // record and keeps what callers wrote into it.
    pointer->x = 17;
    OvPointer* again = nullptr;
    zv::test::runScheduled([&] { again = kernelGetPointer(); });
    EXPECT_EQ(again, pointer);
    EXPECT_EQ(again->x, 17) << "one record, kept between calls";
    // Two blocks after two calls: the record's arrow image is not loaded again.
    EXPECT_EQ(liveBlockNames().size(), 2u) << "the arrow is loaded once";
}

// The identifiers as the modules were built to them, written out here rather
// than taken from kernel.h, so that an identifier changed by mistake in the
// header fails this test instead of every module's binding.
TEST_F(KernelLibraryTest, EveryFunctionIsBoundByItsNid) {
    const uint32_t nids[] = {0xABD47BA7, 0xB0602E89, 0xED984471, 0x0A3D88F9, 0xB110BC3F,
                             0xDE4DA114, 0xD1522FC6, 0x42D84E11, 0x0A2F6492, 0x6A1F3C08};
    // Each identifier must be found among the kernel library's exports in the loader.
    for (uint32_t nid : nids) EXPECT_NE(m_loader->findExport(kKernelLibrary, nid), nullptr) << std::hex << nid;
    // Called through the loader's export rather than the header, the no-operation function returns
    // 0.
    EXPECT_EQ(reinterpret_cast<int (*)()>(m_loader->findExport(kKernelLibrary, nid::kernelNoOperation))(), 0);
    // Reporting readiness returns 0 and reaches the host exactly once.
    EXPECT_EQ(kernelModuleReady(), 0);
    EXPECT_EQ(m_host.reports, 1);
    // A launch passes the host's return value back, and the host receives the canonical absolute
    // path under the root.
    EXPECT_EQ(kernelLaunch("usr/lib/zorvel/tellix.so", 0, nullptr, 0), 7);
    ASSERT_EQ(m_host.launches.size(), 1u);
    EXPECT_EQ(m_host.launches[0], std::filesystem::path(rootText()) / "usr/lib/zorvel/tellix.so");
}

}  // namespace
