#pragma once
// The libraries of the small test modules, listed once like the export
// headers of the deliverables, so that modules and tests agree on NIDs and
// signatures. A module that exports one of them defines NAME_IMPLEMENTATION
// before including this header; for the others it declares import slots.
#include <cstdint>

#include "platform/console/module.h"

inline constexpr char kAlphaLibrary[] = "Alpha";
inline constexpr char kBetaLibrary[] = "Beta";
inline constexpr char kDuplicateLibrary[] = "Twice";
inline constexpr char kLonelyLibrary[] = "Lonely";
inline constexpr char kMissingLibrary[] = "Gamma";
// Exported by the test program itself, as a host module.
inline constexpr char kProbeLibrary[] = "Probe";

// alpha.so: doubles, and asks Beta.
#define ALPHA_EXPORTS(X, L)                              \
    X(L, 0xA1000001, int, alphaTwice, (int value))      \
    X(L, 0xA1000002, int, alphaAskBeta, (int value))
#define ALPHA_LIBRARY kAlphaLibrary

// beta.so: adds one, and asks Alpha.
#define BETA_EXPORTS(X, L)                               \
    X(L, 0xB2000001, int, betaPlusOne, (int value))     \
    X(L, 0xB2000002, int, betaAskAlpha, (int value))
#define BETA_LIBRARY kBetaLibrary

// lonely.so: calls an import that nothing exports.
#define LONELY_EXPORTS(X, L) X(L, 0xC3000001, int, lonelyCallMissing, (void))
#define LONELY_LIBRARY kLonelyLibrary
#define MISSING_EXPORTS(X, L) X(L, 0xDEADBEEF, int, gammaNobodyHasThis, (void))
#define MISSING_LIBRARY kMissingLibrary

// The test program's probe: modules report what they saw.
#define PROBE_EXPORTS(X, L)                                                                       \
    X(L, 0x9B000001, void, probeStarted, (int startCount, const void* stateAddress, const char* rootDir)) \
    X(L, 0x9B000002, void, probeArgument, (uint32_t argumentLength, const void* argument))
#define PROBE_LIBRARY kProbeLibrary

#if defined(ALPHA_IMPLEMENTATION)
ALPHA_EXPORTS(ZV_FUNCTION_DECLARATION, kAlphaLibrary)
#else
ALPHA_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kAlphaLibrary)
#endif
#if defined(BETA_IMPLEMENTATION)
BETA_EXPORTS(ZV_FUNCTION_DECLARATION, kBetaLibrary)
#else
BETA_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kBetaLibrary)
#endif
#if defined(LONELY_IMPLEMENTATION)
LONELY_EXPORTS(ZV_FUNCTION_DECLARATION, kLonelyLibrary)
#endif
MISSING_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kMissingLibrary)
#if defined(PROBE_IMPLEMENTATION)
PROBE_EXPORTS(ZV_FUNCTION_DECLARATION, kProbeLibrary)
#else
PROBE_EXPORTS(ZV_IMPORT_SLOT_DECLARATION, kProbeLibrary)
#endif

namespace nid {
ALPHA_EXPORTS(ZV_NID_CONSTANT, kAlphaLibrary)
BETA_EXPORTS(ZV_NID_CONSTANT, kBetaLibrary)
LONELY_EXPORTS(ZV_NID_CONSTANT, kLonelyLibrary)
MISSING_EXPORTS(ZV_NID_CONSTANT, kMissingLibrary)
PROBE_EXPORTS(ZV_NID_CONSTANT, kProbeLibrary)
}  // namespace nid

