#pragma once
// The libraries of the small test modules, listed once like the export
// headers of the deliverables, so that modules and tests agree on NIDs and
// signatures.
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

// beta.so: adds one, and asks Alpha.
#define BETA_EXPORTS(X, L)                               \
    X(L, 0xB2000001, int, betaPlusOne, (int value))     \
    X(L, 0xB2000002, int, betaAskAlpha, (int value))

// lonely.so: calls an import that nothing exports.
#define LONELY_EXPORTS(X, L) X(L, 0xC3000001, int, lonelyCallMissing, (void))
#define MISSING_EXPORTS(X, L) X(L, 0xDEADBEEF, int, gammaNobodyHasThis, (void))

// The test program's probe: modules report what they saw.
#define PROBE_EXPORTS(X, L)                                                                       \
    X(L, 0x9B000001, void, probeStarted, (int startCount, const void* stateAddress, const char* rootDir)) \
    X(L, 0x9B000002, void, probeArgument, (uint32_t argumentLength, const void* argument))

// Stand-ins of the session's modules, for the start-up order: the shell's one
// export the start-up program and the login screen call.
inline constexpr char kShellLibrary[] = "Orvane";
#define SHELL_EXPORTS(X, L) X(L, 0xF3A27193, void, ovBeginSession, (const char* userName))
