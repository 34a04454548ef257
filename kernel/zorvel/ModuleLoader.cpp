/*
 * Loads module shared objects as separate instances and binds their imports to other modules'
 * exports by library name and NID. create() first removes private directories left by dead
 * processes, then makes its own, named after this process. load() copies the file into that
 * directory under a numbered name and opens the copy; addHostModule() takes a descriptor that
 * already lives in the program. Both paths pass checkDescriptor and checkLibraries before
 * registerModule adds the libraries to m_libraries and rebinds every module's imports, which lets
 * modules bind to each other whichever loads first.
 */
#include "kernel/zorvel/ModuleLoader.h"

#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <system_error>

namespace zv {

namespace {

// Private directories are named after their process, so that the ones left
// by a process that stopped at once (an unresolved import, a crash) can be
// recognised and removed by the next loader.
constexpr char kPrivateDirectoryPrefix[] = "zorvel-modules-";

// The caller has already matched the prefix. For "zorvel-modules-4242-aB3xYz", rest is
// "4242-aB3xYz" and the dash is at 4. strtol must stop exactly at that dash and give a positive
// pid, 4242. A name with no digits, or other text before the dash, is never treated as gone.
bool processIsGone(const std::string& directoryName) {
    std::string rest = directoryName.substr(sizeof kPrivateDirectoryPrefix - 1);
    size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    char* end = nullptr;
    long pid = std::strtol(rest.c_str(), &end, 10);
    if (end != rest.c_str() + dash || pid <= 0) return false;
    // Signal 0 only probes for the process. Only ESRCH counts as gone, so a live process we may
    // not signal (EPERM) keeps its directory.
    return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Every failure lands in the error_code and is skipped. An unreadable base yields no entries, and
// a failed removal leaves that directory for a later loader.
void removeLeftoverDirectories(const std::filesystem::path& base) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(kPrivateDirectoryPrefix, 0) == 0 && entry.is_directory(error) && processIsGone(name))
            std::filesystem::remove_all(entry.path(), error);
    }
}

// "0x%08X" always gives ten characters plus the terminator, within the 16 bytes; NID 0x1A2B
// becomes "0x00001A2B".
std::string hexNid(uint32_t nid) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(nid));
    return text;
}

// dlerror() names the private copy; the user knows the file by its own name.
std::string linkerMessage(const std::filesystem::path& copy) {
    // Called right after a failed dlopen, so the pending error describes that failure.
    const char* raw = dlerror();
    std::string message = raw ? raw : "unknown error";
    std::string prefix = copy.string() + ": ";
    if (message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
    return message;
}

}  // namespace

// Leftovers are cleared before this loader's own directory exists. Its name carries this live pid,
// so a concurrent loader's processIsGone never matches it.
Result<std::unique_ptr<ModuleLoader>> ModuleLoader::create() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return Error{"no temporary directory for module copies: " + error.message()};
    removeLeftoverDirectories(base);
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the real path given to the
    // constructor.
    std::string pattern = (base / (kPrivateDirectoryPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return Error{"cannot make a directory for module copies under " + base.string()};
    return std::unique_ptr<ModuleLoader>(new ModuleLoader(pattern));
}

ModuleLoader::ModuleLoader(std::filesystem::path privateDirectory)
    : m_privateDirectory(std::move(privateDirectory)) {}

// Modules are never unloaded: their threads may still be parked in platform
// calls when the run ends. The copies can go, since a mapped file stays mapped.
ModuleLoader::~ModuleLoader() {
    // Errors are ignored so that destruction never throws; handles stay open, as the comment above
    // says.
    std::error_code ignored;
    std::filesystem::remove_all(m_privateDirectory, ignored);
}

// A host module gets no file and no handle, but it goes through the same checks and registration
// as a loaded one.
Result<const ModuleLoader::Module*> ModuleLoader::addHostModule(const ZvModuleDescriptor& descriptor) {
    if (Result<void> wellFormed = checkDescriptor(descriptor); !wellFormed)
        return Error{"host module refused: " + wellFormed.error()};
    if (Result<void> joinable = checkLibraries(descriptor); !joinable)
        return Error{"module " + std::string(descriptor.name) + " refused: " + joinable.error()};
    auto module = std::make_unique<Module>();
    module->name = descriptor.name;
    module->descriptor = &descriptor;
    return registerModule(std::move(module));
}

Result<const ModuleLoader::Module*> ModuleLoader::load(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return Error{file.string() + " does not exist"};
    if (!std::filesystem::is_regular_file(file, error)) return Error{file.string() + " is not a module file"};
    // A copy is made for every attempt; if opening fails it is removed, so a refused file leaves
    // nothing behind. m_copies still advances.
    Result<std::filesystem::path> copy = makePrivateCopy(file);
    if (!copy) return Error{copy.error()};
    Result<const Module*> opened = openCopy(file, copy.value());
    if (!opened) std::filesystem::remove(copy.value(), error);
    return opened;
}

Result<std::filesystem::path> ModuleLoader::makePrivateCopy(const std::filesystem::path& file) {
    // The counter makes every copy path distinct: loading "/x/game.so" twice gives "1-game.so" and
    // then "2-game.so". The dynamic linker sees two files and maps two instances.
    std::filesystem::path copy = m_privateDirectory / (std::to_string(++m_copies) + "-" + file.filename().string());
    std::error_code error;
    if (!std::filesystem::copy_file(file, copy, error))
        return Error{"cannot copy " + file.string() + " for loading: " + error.message()};
    return copy;
}

Result<const ModuleLoader::Module*> ModuleLoader::openCopy(const std::filesystem::path& file,
                                                           const std::filesystem::path& copy) {
    // RTLD_NOW resolves undefined symbols at once, so an unresolved one fails here rather than at
    // its first call. RTLD_LOCAL keeps this copy's symbols out of the lookup for later modules.
    void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return Error{file.string() + " is not a module (" + linkerMessage(copy) + ")"};
    auto descriptorFunction =
        reinterpret_cast<ZvModuleDescriptorFunction>(dlsym(handle, ZV_MODULE_DESCRIPTOR_SYMBOL));
    const ZvModuleDescriptor* descriptor = descriptorFunction ? descriptorFunction() : nullptr;
    std::string problem;
    if (!descriptorFunction)
        problem = file.string() + " is not a module (it has no " ZV_MODULE_DESCRIPTOR_SYMBOL ")";
    else if (!descriptor)
        problem = file.string() + " is not a module (its descriptor is null)";
    else if (Result<void> wellFormed = checkDescriptor(*descriptor); !wellFormed)
        problem = file.string() + " refused: " + wellFormed.error();
    else if (Result<void> joinable = checkLibraries(*descriptor); !joinable)
        problem =
            "module " + std::string(descriptor->name) + " (" + file.string() + ") refused: " + joinable.error();
    // The checks above run in order and keep only the first problem. Each needs the one before it,
    // so a null descriptor is never dereferenced.
    if (!problem.empty()) {
        // Only refused modules are closed, and before registerModule, so m_libraries and the
        // import slots never point into an unmapped object.
        dlclose(handle);  // nothing of it was bound or started
        return Error{problem};
    }
    auto module = std::make_unique<Module>();
    module->name = descriptor->name;
    module->file = file;
    module->descriptor = descriptor;
    module->handle = handle;
    return registerModule(std::move(module));
}

// The shape of the descriptor: everything the binding reads must be there.
Result<void> ModuleLoader::checkDescriptor(const ZvModuleDescriptor& descriptor) const {
    // A count of zero with a null table passes; a negative count, or a positive one with a null
    // table, is refused.
    if (descriptor.version != kZvModuleDescriptorVersion)
        return Error{"descriptor version " + std::to_string(descriptor.version) + ", expected " +
                     std::to_string(kZvModuleDescriptorVersion)};
    if (!descriptor.name || !*descriptor.name) return Error{"the descriptor has no module name"};
    if (descriptor.libraryCount < 0 || (descriptor.libraryCount > 0 && !descriptor.libraries))
        return Error{"the descriptor's library table is malformed"};
    if (descriptor.importCount < 0 || (descriptor.importCount > 0 && !descriptor.imports))
        return Error{"the descriptor's import table is malformed"};
    for (int l = 0; l < descriptor.libraryCount; ++l) {
        const ZvLibrary& library = descriptor.libraries[l];
        if (!library.name || !*library.name || library.exportCount < 0 ||
            (library.exportCount > 0 && !library.exports))
            return Error{"library entry " + std::to_string(l) + " is malformed"};
        // Null export functions are refused because findExport treats null as "not found", and
        // binding such an export could never be told apart from a missing one.
        for (int e = 0; e < library.exportCount; ++e)
            if (!library.exports[e].function)
                return Error{"library " + std::string(library.name) + " exports a null function for NID " +
                             hexNid(library.exports[e].nid)};
    }
    for (int i = 0; i < descriptor.importCount; ++i)
        if (!descriptor.imports[i].library || !descriptor.imports[i].slot)
            return Error{"import entry " + std::to_string(i) + " is malformed"};
    return {};
}

// Whether the module's libraries can join the ones bound already.
Result<void> ModuleLoader::checkLibraries(const ZvModuleDescriptor& descriptor) const {
    // The string_views point into the descriptor's own strings and live only for this call. Names
    // are compared by content.
    std::set<std::string_view> names;
    for (int l = 0; l < descriptor.libraryCount; ++l) {
        const ZvLibrary& library = descriptor.libraries[l];
        if (!names.insert(library.name).second)
            return Error{"it exports library " + std::string(library.name) + " twice"};
        // A library already in m_libraries refuses the whole module. Nothing is added on refusal,
        // so a failed load leaves no partial exports.
        if (const Module* exporter = exporterOf(library.name))
            return Error{"library " + std::string(library.name) + " is already exported by module " +
                         exporter->name + " (instance " + std::to_string(exporter->number) + ")"};
        // Duplicates are checked within one library only; the same NID in two libraries is
        // allowed.
        std::set<uint32_t> nids;
        for (int e = 0; e < library.exportCount; ++e)
            if (!nids.insert(library.exports[e].nid).second)
                return Error{"library " + std::string(library.name) + " exports NID " +
                             hexNid(library.exports[e].nid) + " twice"};
    }
    return {};
}

const ModuleLoader::Module* ModuleLoader::registerModule(std::unique_ptr<Module> module) {
    // Only modules that passed every check get here, so the numbers run 1, 2, 3 with no gaps.
    module->number = int(m_modules.size()) + 1;
    const ZvModuleDescriptor& descriptor = *module->descriptor;
    for (int l = 0; l < descriptor.libraryCount; ++l) {
        const ZvLibrary& exported = descriptor.libraries[l];
        // checkLibraries ensured the name was absent, so operator[] creates a fresh entry, and
        // emplace never meets a duplicate NID.
        Library& library = m_libraries[exported.name];
        library.exporter = module.get();
        for (int e = 0; e < exported.exportCount; ++e)
            library.functions.emplace(exported.exports[e].nid, exported.exports[e].function);
    }
    m_modules.push_back(std::move(module));
    // Runs after the new module is in m_modules so that its own imports, including those of its
    // own libraries, are bound too.
    bindImports();
    return m_modules.back().get();
}

// Fills every slot whose library and NID are now known: the new module's
// imports, and the imports of earlier modules that waited for its libraries.
void ModuleLoader::bindImports() {
    for (const auto& module : m_modules) {
        const ZvModuleDescriptor& descriptor = *module->descriptor;
        for (int i = 0; i < descriptor.importCount; ++i) {
            const ZvImport& import = descriptor.imports[i];
            // Every import of every module is rescanned on each registration. Bound slots get the
            // same function again; slots still unmatched keep the module's own value.
            if (ZvFunction function = findExport(import.library, import.nid)) *import.slot = function;
        }
    }
}

int ModuleLoader::start(const Module& module, uint32_t argumentLength, const void* argument) {
    if (!module.descriptor->start) return 0;
    // The descriptor's start entry takes a non-const pointer, hence the const_cast; the argument
    // bytes are passed through unchanged.
    return module.descriptor->start(argumentLength, const_cast<void*>(argument));
}

ZvFunction ModuleLoader::findExport(std::string_view library, uint32_t nid) const {
    // The map is keyed by std::string, so each lookup builds a key from the view.
    auto found = m_libraries.find(std::string(library));
    if (found == m_libraries.end()) return nullptr;
    auto function = found->second.functions.find(nid);
    return function == found->second.functions.end() ? nullptr : function->second;
}

const ModuleLoader::Module* ModuleLoader::exporterOf(std::string_view library) const {
    auto found = m_libraries.find(std::string(library));
    return found == m_libraries.end() ? nullptr : found->second.exporter;
}

}  // namespace zv
