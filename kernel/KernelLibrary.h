#pragma once
// The library "Kernel" (kernel/kernel.h) behind its exported functions: the
// settings of the run, images and fonts of the installation tree as shared
// records with fallbacks, and the login screen's pointer record.
//
// One KernelLibrary exists at a time; the exported functions reach it through
// current(). It is added to the module loader as a host module
// (descriptor()) that exports "Kernel" and imports Pixmora by NID.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "kernel/InstallationRoot.h"
#include "kernel/KernelHost.h"
#include "platform/console/module.h"
#include "orvane/orvane.h"

struct PxImage;
struct PxFont;
struct FT_LibraryRec_;

namespace zv {

struct KernelSettings {
    std::string language = "en";
    std::string skin = "default";
};

class KernelLibrary {
public:
    KernelLibrary(InstallationRoot root, KernelSettings settings, KernelHost& host);
    ~KernelLibrary();
    KernelLibrary(const KernelLibrary&) = delete;
    KernelLibrary& operator=(const KernelLibrary&) = delete;

    // The host module: library "Kernel" and the imports of Pixmora.
    static const ZvModuleDescriptor& descriptor();
    // The live instance. Calling an export without one is a bug.
    static KernelLibrary& current();

    const char* rootDir() const { return m_root.text().c_str(); }
    const char* language() const { return m_settings.language.c_str(); }
    const char* skinName() const { return m_settings.skin.c_str(); }
    const InstallationRoot& root() const { return m_root; }

    PxImage* loadImage(const char* path);
    PxFont* loadFont(const char* path);
    OvPointer* pointer();
    int moduleReady();
    int launch(const char* path, uint32_t argumentLength, const void* argument, uint32_t options);
    std::FILE* openFile(const char* path, const char* mode);

private:
    struct FreeTypeDeleter {
        void operator()(FT_LibraryRec_* library) const;
    };

    PxImage* placeholderImage();
    Result<void> loadableFont(const std::optional<std::filesystem::path>& file);
    std::string nextBlockName(const char* kind);

    InstallationRoot m_root;
    KernelSettings m_settings;
    KernelHost& m_host;
    OvPointer m_pointer{};
    std::unique_ptr<FT_LibraryRec_, FreeTypeDeleter> m_freeType;
    unsigned m_loads = 0;
};

}  // namespace zv
