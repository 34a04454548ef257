#pragma once
// The module format: how a loadable module declares the libraries it exports
// and the functions it imports. A module is a shared object built with hidden
// visibility whose only exported symbol is zvModuleDescriptor().
//
// Export headers (pixmora.h, kernel.h, orvane.h, strovia.h) list a library's
// functions once, as an X-macro NAME_EXPORTS(X, L) whose lines are
// X(L, nid, returnType, name, (parameters)), with NAME_LIBRARY naming the
// library's name constant. Everything else is generated from that list: the
// export table (ZV_EXPORT_ENTRY), one function-pointer slot per function for
// an importer, named as the function so callers write plain calls
// (ZV_IMPORT_SLOT), the import table (ZV_IMPORT_ENTRY) and the identifier
// constants nid::<function> (ZV_NID_CONSTANT). A module writes none of these
// by hand: it says what it exports and imports once, with ZV_MODULE
// (platform/console/moduledefinition.h).
#include <cstdint>

extern "C" {

typedef void (*ZvFunction)(void);

struct ZvExport {
    uint32_t nid;
    ZvFunction function;
};

struct ZvLibrary {
    const char* name;
    const ZvExport* exports;
    int exportCount;
};

struct ZvImport {
    const char* library;
    uint32_t nid;
    ZvFunction* slot;  // filled by the loader when the library appears
};

constexpr uint32_t kZvModuleDescriptorVersion = 1;

struct ZvModuleDescriptor {
    uint32_t version;  // kZvModuleDescriptorVersion
    const char* name;  // module name, for messages
    const ZvLibrary* libraries;
    int libraryCount;
    const ZvImport* imports;
    int importCount;
    // The module's start entry: runs once after loading, with the module
    // arguments; creates the module's threads. Null when there is none.
    int (*start)(uint32_t argumentLength, void* argument);
};

// Name of the one symbol a module exports.
#define ZV_MODULE_DESCRIPTOR_SYMBOL "zvModuleDescriptor"
typedef const ZvModuleDescriptor* (*ZvModuleDescriptorFunction)(void);

// Called through an import slot that no library has filled: prints
// "unresolved import: library <name>, NID 0x<nid>" and stops the run with its
// own exit status. On a scheduled thread the run ends orderly, as after an
// exit (the back end's screenshots and the recording are still written);
// elsewhere the process ends at once. Lives in the platform.
[[noreturn]] void zvStopOnUnresolvedImport(const char* library, uint32_t nid);
}

namespace zv {

template <typename Signature>
struct UnresolvedImport;

// The slot's value before the loader fills it: stops with the library and NID.
template <typename Result, typename... Arguments>
struct UnresolvedImport<Result(Arguments...)> {
    template <const char* Library, uint32_t Nid>
    static Result call(Arguments...) {
        zvStopOnUnresolvedImport(Library, Nid);
    }
};

// True once the loader has filled the import slot of (Library, Nid): some
// module exports it. For a module that uses a neighbour only when it is
// there, e.g. isBound<kStroviaLibrary, nid::svInitMenu>(svInitMenu).
template <const char* Library, uint32_t Nid, typename Function>
bool isBound(Function* slot) {
    return slot != &UnresolvedImport<Function>::template call<Library, Nid>;
}

}  // namespace zv

#define ZV_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// For an X-macro list with the library name as context:
#define ZV_EXPORT_ENTRY(library, nid, result, name, parameters) {nid, reinterpret_cast<ZvFunction>(&name)},
#define ZV_IMPORT_SLOT(library, nid, result, name, parameters) \
    result(*name) parameters = &zv::UnresolvedImport<result parameters>::template call<library, nid>;
#define ZV_IMPORT_SLOT_DECLARATION(library, nid, result, name, parameters) extern result(*name) parameters;
#define ZV_IMPORT_ENTRY(library, nid, result, name, parameters) \
    {library, nid, reinterpret_cast<ZvFunction*>(&name)},
#define ZV_FUNCTION_DECLARATION(library, nid, result, name, parameters) result name parameters;
// Inside `namespace nid { ... }`: the identifier of each function, named as
// the function (nid::pxInit), for hosts and tests that bind by hand.
#define ZV_NID_CONSTANT(library, nid, result, name, parameters) inline constexpr uint32_t name = nid;
