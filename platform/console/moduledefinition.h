#pragma once
// How a module says what it is, once: its name, the libraries it exports, the
// libraries it imports and how it starts. At the end of one source file of the
// module (at global scope):
//
//     ZV_MODULE("strovia",
//               ZV_EXPORTS(STROVIA),                       // library "Strovia"
//               ZV_IMPORTS(PIXMORA, KERNEL, ORVANE),
//               ZV_MAIN(stroviaMain, 20, 256 * 1024));     // "user_main": priority 20, 256 KiB
//
// From the export headers' lists this generates the import slots (global
// function pointers named as the functions, which the headers declare), the
// export and import tables, the descriptor and zvModuleDescriptor(), and the
// start entry. ZV_EXPORTS and ZV_IMPORTS take the NAME of each list
// (NAME_EXPORTS and NAME_LIBRARY in its header), up to six each, or nothing.
// A library the module exports must be declared with its functions, as an
// export header does for its own module (PIXMORA_IMPLEMENTATION, ...).
//
// The start entry is one of:
//   ZV_MAIN(function, priority, stackSize)  creates the thread "user_main"
//       running `function` with the module's start arguments, as the
//       console's start-up code does for every program module, and starts it;
//       returns the thread error if creating or starting fails, else 0;
//   ZV_START(function)  the module's own start entry (Pixmora's);
//   ZV_NO_START         none.
#include <iterator>

#include "platform/console/module.h"
#include "platform/console/threads.h"

namespace zv {

inline constexpr char kUserMainThreadName[] = "user_main";

template <ThreadEntry Main, int Priority, int StackSize>
int startUserMain(uint32_t argumentLength, void* argument) {
    int thread = sceKernelCreateThread(kUserMainThreadName, Main, Priority, StackSize, 0, nullptr);
    if (thread < 0) return thread;
    int started = sceKernelStartThread(thread, argumentLength, argument);
    return started < 0 ? started : 0;
}

}  // namespace zv

#define ZV_EXPORTS(...) (__VA_ARGS__)
#define ZV_IMPORTS(...) (__VA_ARGS__)
#define ZV_MAIN(function, priority, stackSize) (&zv::startUserMain<function, priority, stackSize>)
#define ZV_START(function) (&function)
#define ZV_NO_START nullptr

// The tables end in an empty entry that the counts leave out, so that a
// module without exports or imports still has well-formed arrays.
#define ZV_MODULE(name, exports, imports, start)                                                            \
    ZV_FOR_EACH(ZV_DEFINE_IMPORT_SLOTS, ZV_UNPARENTHESIZE imports)                                          \
    namespace {                                                                                             \
    ZV_FOR_EACH(ZV_DEFINE_EXPORT_TABLE, ZV_UNPARENTHESIZE exports)                                          \
    const ZvLibrary zvModuleLibraries[] = {ZV_FOR_EACH(ZV_LIBRARY_ENTRY, ZV_UNPARENTHESIZE exports){}};     \
    const ZvImport zvModuleImports[] = {ZV_FOR_EACH(ZV_IMPORT_ENTRIES, ZV_UNPARENTHESIZE imports){}};        \
    const ZvModuleDescriptor zvModuleDescriptorRecord = {                                                   \
        kZvModuleDescriptorVersion, name,                                                                   \
        zvModuleLibraries,          int(std::size(zvModuleLibraries)) - 1,                                  \
        zvModuleImports,            int(std::size(zvModuleImports)) - 1,                                    \
        start,                                                                                              \
    };                                                                                                      \
    }                                                                                                       \
    ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &zvModuleDescriptorRecord; } \
    static_assert(true, "ZV_MODULE(...) is followed by a semicolon")

// The import slots alone, for a test program that links a module's code
// directly (its <name>_core library) instead of loading it: the slots start
// unbound, and the test points them at functions of its own, e.g.
// `kernelGetRootDir = &testRoot;`. At global scope, like ZV_MODULE.
#define ZV_IMPORT_SLOTS(...) ZV_FOR_EACH(ZV_DEFINE_IMPORT_SLOTS, __VA_ARGS__) static_assert(true)

// One library's part of the definition, by the NAME of its list.
#define ZV_DEFINE_IMPORT_SLOTS(NAME) NAME##_EXPORTS(ZV_IMPORT_SLOT, NAME##_LIBRARY)
#define ZV_IMPORT_ENTRIES(NAME) NAME##_EXPORTS(ZV_IMPORT_ENTRY, NAME##_LIBRARY)
#define ZV_DEFINE_EXPORT_TABLE(NAME) const ZvExport zvExports##NAME[] = {NAME##_EXPORTS(ZV_EXPORT_ENTRY, NAME##_LIBRARY)};
#define ZV_LIBRARY_ENTRY(NAME) {NAME##_LIBRARY, zvExports##NAME, int(std::size(zvExports##NAME))},

// ZV_FOR_EACH(macro, a, b, ...) is macro(a) macro(b) ...; nothing for an empty
// list. The extra step lets an argument such as ZV_UNPARENTHESIZE (a, b)
// expand to its list before the list is looked at.
#define ZV_UNPARENTHESIZE(...) __VA_ARGS__
#define ZV_FOR_EACH(macro, ...) ZV_FOR_EACH_EXPANDED(macro, __VA_ARGS__)
#define ZV_FOR_EACH_EXPANDED(macro, ...) __VA_OPT__(ZV_FOR_EACH_1(macro, __VA_ARGS__))
#define ZV_FOR_EACH_1(macro, first, ...) macro(first) __VA_OPT__(ZV_FOR_EACH_2(macro, __VA_ARGS__))
#define ZV_FOR_EACH_2(macro, first, ...) macro(first) __VA_OPT__(ZV_FOR_EACH_3(macro, __VA_ARGS__))
#define ZV_FOR_EACH_3(macro, first, ...) macro(first) __VA_OPT__(ZV_FOR_EACH_4(macro, __VA_ARGS__))
#define ZV_FOR_EACH_4(macro, first, ...) macro(first) __VA_OPT__(ZV_FOR_EACH_5(macro, __VA_ARGS__))
#define ZV_FOR_EACH_5(macro, first, ...) macro(first) __VA_OPT__(ZV_FOR_EACH_6(macro, __VA_ARGS__))
#define ZV_FOR_EACH_6(macro, first, ...) \
    macro(first) __VA_OPT__(static_assert(false, "ZV_EXPORTS and ZV_IMPORTS take at most six libraries");)
