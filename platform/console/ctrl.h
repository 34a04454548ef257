#pragma once
// The controller: buttons and the analog stick, sampled at every vertical blank.
#include <cstdint>

extern "C" {

enum CtrlButton : uint32_t {
    kCtrlSelect = 0x000001,
    kCtrlStart = 0x000008,
    kCtrlUp = 0x000010,
    kCtrlRight = 0x000020,
    kCtrlDown = 0x000040,
    kCtrlLeft = 0x000080,
    kCtrlLeftTrigger = 0x000100,
    kCtrlRightTrigger = 0x000200,
    kCtrlTriangle = 0x001000,
    kCtrlCircle = 0x002000,
    kCtrlCross = 0x004000,
    kCtrlSquare = 0x008000,
    kCtrlHome = 0x010000,
};

enum CtrlMode { kCtrlModeDigital = 0, kCtrlModeAnalog = 1 };

// One sample. The stick bytes are kCtrlStickRest (128) at rest (0 left/up,
// 255 right/down); in digital mode they read 128.
struct CtrlData {
    uint32_t timestamp;  // microseconds of the virtual clock, low 32 bits
    uint32_t buttons;    // CtrlButton bits, set while held
    uint8_t stickX;
    uint8_t stickY;
    uint8_t reserved[6];
};

// Both return the previous setting. Samples are taken at every vblank
// whatever the cycle; in digital mode (the default) the stick reads 128.
int sceCtrlSetSamplingCycle(int cycle);
int sceCtrlSetSamplingMode(int mode);
// Blocks until the next sample (the first vblank strictly after now) and
// writes the latest min(count, 64) samples, oldest first, the last being the
// new one. Returns the count written. Only from scheduled threads.
int sceCtrlReadBufferPositive(CtrlData* data, int count);
// The same without waiting, with every button bit inverted (a set bit means
// the button is up). Before the first vblank: one sample at rest.
int sceCtrlPeekBufferNegative(CtrlData* data, int count);
}

// Both stick bytes read this value while the stick rests (and in digital mode).
inline constexpr uint8_t kCtrlStickRest = 128;
