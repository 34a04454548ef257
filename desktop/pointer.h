#pragma once
// The pointer's rules, one home for the shell, the start menu and the login
// screen: how the analog stick moves the pointer, and the hit test of an area.
// Header-only, so each module compiles them in (modules never link each other).
#include <algorithm>
#include <cstdint>

#include "orvane/orvane.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"

namespace desktop {

// Stick values in the dead zone (both ends included) leave an axis alone.
inline constexpr int kStickDeadZoneLow = 96;
inline constexpr int kStickDeadZoneHigh = 150;
inline constexpr int kStickStepDivisor = 32;
// The pointer's hot spot stays within columns 0..478 and rows 0..270: one
// short of the screen's last column and row.
inline constexpr int kPointerLastColumn = kScreenWidth - 2;
inline constexpr int kPointerLastRow = kScreenHeight - 2;

// How far one sample moves an axis: nothing in the dead zone, otherwise
// floor((v - 128) / 32) pixels, which is v / 32 - 4 since 128 is a multiple of
// 32: -4 for 0-31, -3 for 32-63, -2 for 64-95, 0 for 151-159, +1 for 160-191,
// +2 for 192-223, +3 for 224-255. Left and up are faster than right and down.
constexpr bool stickInDeadZone(uint8_t stick) { return stick >= kStickDeadZoneLow && stick <= kStickDeadZoneHigh; }
constexpr int stickStep(uint8_t stick) {
    return stickInDeadZone(stick) ? 0 : int(stick) / kStickStepDivisor - kCtrlStickRest / kStickStepDivisor;
}

// One axis after one sample: outside the dead zone the step is added and the
// result clamped to 0..last; inside it the position stays as it is.
constexpr int16_t movedAxis(int16_t position, uint8_t stick, int last) {
    if (stickInDeadZone(stick)) return position;
    return int16_t(std::clamp(position + stickStep(stick), 0, last));
}

// Moves the pointer by one controller sample: the stick's horizontal byte
// moves x (to 0..478), its vertical byte y (to 0..270).
inline void movePointer(OvPointer& pointer, const CtrlData& sample) {
    pointer.x = movedAxis(pointer.x, sample.stickX, kPointerLastColumn);
    pointer.y = movedAxis(pointer.y, sample.stickY, kPointerLastRow);
}

// The hit test: true when (pointX, pointY) lies in the area from (x, y) to
// (x + width, y + height), both edges included, so the area is width + 1
// columns by height + 1 rows. The shell also applies it to the pointer's
// position before a pass's move (its previousPointerIn).
constexpr bool pointerIn(int pointX, int pointY, int x, int y, int width, int height) {
    return x <= pointX && pointX <= x + width && y <= pointY && pointY <= y + height;
}
inline bool pointerIn(const OvPointer& pointer, int x, int y, int width, int height) {
    return pointerIn(pointer.x, pointer.y, x, y, width, height);
}

}  // namespace desktop
