#pragma once
// Text crosses from UTF-8 (scripts, the PC keyboard) to the on-screen
// keyboard's 16-bit units (UTF-16) and back (recordings). One strict decoder
// for every way in.
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// The 16-bit units of UTF-8 text; characters beyond U+FFFF become surrogate
// pairs. Strict: a stray or missing continuation byte, an overlong form, an
// encoded surrogate or a value beyond U+10FFFF fails the whole text (nothing).
std::optional<std::u16string> utf16FromUtf8(std::string_view text);

// The characters of 16-bit text, surrogate pairs joined; a lone surrogate,
// which UTF-8 cannot carry, becomes U+FFFD.
std::u32string charactersOfUtf16(std::u16string_view text);

// Appends the UTF-8 bytes of one character (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t character);

}  // namespace zv
