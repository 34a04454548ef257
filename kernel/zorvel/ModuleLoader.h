#pragma once
// Loads modules and binds them by library name and NID.
//
// A module is a shared object whose one exported symbol is its descriptor
// (platform/console/module.h). Every load is its own instance: the file is
// first copied to a private file of this loader, so the dynamic linker never
// hands back an instance it already has and a second load gets fresh static
// state. The copies live in a private directory that the loader removes when
// it goes; one left behind by a process that stopped at once is removed by
// the next loader made on the machine.
//
// Imports are bound whenever the exporting library appears, in either order,
// so two modules may import each other. An import that no library provides
// keeps the value the module gave its slot, which stops the run with the
// library and NID when called.
//
// The loader is used by one scheduled thread at a time (the platform runs one
// thread at a time and hands over through its own lock), so it takes no lock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Result.h"
#include "platform/console/module.h"

namespace zv {

class ModuleLoader {
public:
    struct Module {
        int number = 0;                  // 1, 2, ... in the order modules were added
        std::string name;                // the descriptor's name
        std::filesystem::path file;      // where it was loaded from; empty for host modules
        const ZvModuleDescriptor* descriptor = nullptr;
        void* handle = nullptr;          // the dynamic linker's handle; null for host modules
    };

    // Makes the loader and its private directory under the system's temporary
    // directory. Fails when the directory cannot be made.
    static Result<std::unique_ptr<ModuleLoader>> create();
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Adds a module that lives in the host program (the Kernel library). The
    // descriptor must outlive the loader. Fails like load() on a bad
    // descriptor.
    Result<const Module*> addHostModule(const ZvModuleDescriptor& descriptor);

    // Loads a fresh instance of the module file, checks its descriptor and
    // binds its imports and exports; does not start it. Fails, with nothing
    // kept, when the file is missing or not a module, when its descriptor is
    // malformed, when one of its libraries exports a NID twice, or when one of
    // its libraries is already exported by another module.
    Result<const Module*> load(const std::filesystem::path& file);

    // Runs the module's start entry, if it has one, and returns its result
    // (0 without one).
    int start(const Module& module, uint32_t argumentLength, const void* argument);

    // The function bound to (library, nid), or null.
    ZvFunction findExport(std::string_view library, uint32_t nid) const;
    // The module exporting `library`, or null.
    const Module* exporterOf(std::string_view library) const;
    const std::vector<std::unique_ptr<Module>>& modules() const { return m_modules; }

    // The private directory of the instance copies.
    const std::filesystem::path& privateDirectory() const { return m_privateDirectory; }

private:
    struct Library {
        const Module* exporter = nullptr;
        std::unordered_map<uint32_t, ZvFunction> functions;
    };

    explicit ModuleLoader(std::filesystem::path privateDirectory);

    Result<std::filesystem::path> makePrivateCopy(const std::filesystem::path& file);
    Result<const Module*> openCopy(const std::filesystem::path& file, const std::filesystem::path& copy);
    Result<void> checkDescriptor(const ZvModuleDescriptor& descriptor) const;
    Result<void> checkLibraries(const ZvModuleDescriptor& descriptor) const;
    const Module* registerModule(std::unique_ptr<Module> module);
    void bindImports();

    std::filesystem::path m_privateDirectory;
    std::vector<std::unique_ptr<Module>> m_modules;
    std::unordered_map<std::string, Library> m_libraries;
    int m_copies = 0;
};

}  // namespace zv
