#pragma once

#include "Color.h"

// One palette for the whole installation: the desktop, the login screen and
// the start menu share their night-blue backdrop, slate chrome and blue accent.
namespace palette {

// Night sky behind the desktop, the loading screen and the login screen.
inline constexpr Color kNightDeep = Color::hex(0x0C1130);
inline constexpr Color kNightBlue = Color::hex(0x1B2A63);
inline constexpr Color kNightViolet = Color::hex(0x372668);
inline constexpr Color kGlowBlue = Color::hex(0x3D7BFA);
inline constexpr Color kGlowViolet = Color::hex(0x9B5DE5);
inline constexpr Color kGlowTeal = Color::hex(0x27C2C4);

// The accent: selection, focus, progress and the brand mark.
inline constexpr Color kAccent = Color::hex(0x4C8DF6);
inline constexpr Color kAccentLight = Color::hex(0x86B6FF);
inline constexpr Color kAccentDeep = Color::hex(0x2F63D3);
inline constexpr Color kAccentViolet = Color::hex(0x7B5CEB);

// Chrome: panel and window frames, dark enough for white text.
inline constexpr Color kChromeOutline = Color::hex(0x090C16);
inline constexpr Color kChromeHighlight = Color::hex(0x4B5878);
inline constexpr Color kChromeTop = Color::hex(0x313C57);
inline constexpr Color kChromeBottom = Color::hex(0x252D43);
inline constexpr Color kChromeBody = Color::hex(0x2A334B);
inline constexpr Color kChromeShade = Color::hex(0x171C2B);
inline constexpr Color kChromeGlyph = Color::hex(0xC5CEDF);
inline constexpr Color kPanelTop = Color::hex(0x232B40);
inline constexpr Color kPanelBottom = Color::hex(0x141927);
inline constexpr Color kCard = Color::hex(0x161D34);
inline constexpr Color kCardEdge = Color::hex(0x313D61);

// Light surfaces that carry black text: the menu lists and the text fields.
inline constexpr Color kSurface = Color::hex(0xF7F9FC);
inline constexpr Color kSurfaceSunken = Color::hex(0xE9EDF3);
inline constexpr Color kSurfaceLine = Color::hex(0xD2D9E4);
inline constexpr Color kSurfaceBorder = Color::hex(0x8E9AB0);
inline constexpr Color kInk = Color::hex(0x1E2636);
inline constexpr Color kInkMuted = Color::hex(0x566176);
inline constexpr Color kInkFaint = Color::hex(0xA9B2C1);

// Signals.
inline constexpr Color kDanger = Color::hex(0xE5484D);
inline constexpr Color kDangerDeep = Color::hex(0xB3302F);

}
