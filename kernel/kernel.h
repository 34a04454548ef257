#pragma once
// The start-up program's library "Kernel": the installation's root, language
// and login skin, images and fonts of the installation tree as shared records,
// the login screen's pointer, and the start of further modules.
//
// Every function is bound by its 32-bit NID. Inside the start-up program
// (KERNEL_IMPLEMENTATION) the names are the functions; in an importing module
// they are slots the loader fills, so callers write plain calls either way.
//
// Paths are relative to the installation root. Which arguments are checked is
// said at each function.
#include <cstdint>
#include <cstdio>

#include "platform/console/module.h"

struct PxImage;
struct PxFont;
struct OvPointer;

inline constexpr char kKernelLibrary[] = "Kernel";

// kernelGetRootDir: the installation root, absolute, without a trailing "/"
//   (empty for the file system's root); valid for the life of the run.
// kernelGetLanguage: the language suffix of the "config-<language>" files.
// kernelGetSkinName: the login skin's directory name under skin/logon.
// kernelLoadImage: a shared PxImage read from the PNG, JPEG or TGA file at
//   `path`, freed with pxDeleteSharedImage. Never null while memory lasts: a
//   missing or undecodable file, or a path leaving the root, prints one line
//   naming the file on stderr and gives a fresh 16 x 16 magenta-black checker.
// kernelLoadFont: a shared PxFont read from the TrueType file at `path`, freed
//   with pxDeleteSharedFont. A missing or bad file prints one line naming it
//   and gives the default font (usr/share/fonts/default.ttf) instead; null only
//   when that fails too.
// kernelGetPointer: the start-up program's own pointer record, with `arrow`
//   loaded from the default cursor set on the first call.
// kernelModuleReady: a module reports that it is ready; once the shell and the
//   start menu have both reported, the terminal is started. Returns 0.
// kernelLaunch: loads and starts the module file at `path` (a fresh instance
//   each time), handing `argument` (`argumentLength` bytes) to its start
//   entry; `options` must be 0. A path that leaves the root, a file that is not
//   a module or a module that is refused prints a message and changes nothing.
//   Returns the instance's number (> 0) or -1. The caller goes on at once.
// kernelNoOperation: imported by several modules, called by none; does
//   nothing and returns 0.
// kernelOpenFile: our addition for the files modules read themselves
//   (config.ini, the menu file, the labels, the login defaults, code.pass):
//   opens the file of the tree at `path` for reading and returns the standard
//   library's FILE*, which the caller closes with fclose. `path` is relative
//   to the root or absolute inside it (as built from kernelGetRootDir); its
//   real path must stay inside the root's real path, so neither ".." nor a
//   symbolic link leads out of the tree. `mode` must be "r" or "rb". On any
//   refusal or failure it prints one line naming the path and returns null.
#define KERNEL_EXPORTS(X, L)                                                                      \
    X(L, 0xABD47BA7, const char*, kernelGetRootDir, (void))                                       \
    X(L, 0xB0602E89, const char*, kernelGetLanguage, (void))                                      \
    X(L, 0xED984471, const char*, kernelGetSkinName, (void))                                      \
    X(L, 0x0A3D88F9, PxImage*, kernelLoadImage, (const char* path))                               \
    X(L, 0xB110BC3F, PxFont*, kernelLoadFont, (const char* path))                                 \
    X(L, 0xDE4DA114, OvPointer*, kernelGetPointer, (void))                                        \
    X(L, 0xD1522FC6, int, kernelModuleReady, (void))                                              \
    X(L, 0x42D84E11, int, kernelLaunch,                                                           \
      (const char* path, uint32_t argumentLength, const void* argument, uint32_t options))       \
    X(L, 0x0A2F6492, int, kernelNoOperation, (void))                                              \
    X(L, 0x6A1F3C08, FILE*, kernelOpenFile, (const char* path, const char* mode))

#define KERNEL_LIBRARY kKernelLibrary

#if defined(KERNEL_IMPLEMENTATION)
KERNEL_EXPORTS(ZV_FUNCTION_DECLARATION, kKernelLibrary)
#else
KERNEL_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kKernelLibrary)
#endif

namespace nid {
KERNEL_EXPORTS(ZV_NID_CONSTANT, kKernelLibrary)
}  // namespace nid
