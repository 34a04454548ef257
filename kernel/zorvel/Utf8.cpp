/*
 * Converts text between UTF-8 bytes, UTF-16 units and whole characters. Decoding UTF-8 rejects the
 * whole input on any malformed sequence, while decoding UTF-16 never fails and replaces lone
 * surrogates. The encoders use the same surrogate offsets and byte-range limits as the decoders.
 */
#include "kernel/zorvel/Utf8.h"

#include <cstdint>

namespace zv {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastCharacter = 0x10FFFF;
constexpr char32_t kFirstSupplementary = 0x10000;

constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool isSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Continuation bytes after a lead byte, or -1 for a byte that cannot lead.
int continuationBytes(uint8_t lead) {
    if (lead < 0x80) return 0;
    // The lead patterns are 110xxxxx, 1110xxxx and 11110xxx. Continuation bytes, 10xxxxxx, and F8
    // to FF cannot lead.
    if ((lead >> 5) == 0x6) return 1;
    if ((lead >> 4) == 0xE) return 2;
    if ((lead >> 3) == 0x1E) return 3;
    return -1;
}

void appendUtf16(std::u16string& out, char32_t character) {
    if (character < kFirstSupplementary) {
        out.push_back(char16_t(character));
        return;
    }
    // Example: U+1F600 minus 0x10000 is 0xF600, whose top ten bits 0x3D and low ten bits 0x200
    // give D83D DE00.
    out.push_back(char16_t(0xD800 + ((character - kFirstSupplementary) >> 10)));
    out.push_back(char16_t(0xDC00 + ((character - kFirstSupplementary) & 0x3FF)));
}

}  // namespace

std::optional<std::u16string> utf16FromUtf8(std::string_view text) {
    // The smallest value each sequence length may encode; anything below it is an overlong form.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, kFirstSupplementary};
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        auto lead = uint8_t(text[i]);
        int extra = continuationBytes(lead);
        // The last continuation byte must lie inside the text. For example, a lone C3 has extra 1
        // and 0 + 1 >= 1, so it fails.
        if (extra < 0 || i + size_t(extra) >= text.size()) return std::nullopt;
        // The lead keeps 5, 4 or 3 payload bits for 1, 2 or 3 continuation bytes.
        char32_t character = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            character = character << 6 | (next & 0x3F);
        }
        // Example: C0 80 decodes to 0, which is below 0x80, so the overlong form is rejected.
        if (character < kSmallest[extra] || character > kLastCharacter || isSurrogate(character)) return std::nullopt;
        appendUtf16(out, character);
        i += size_t(extra) + 1;
    }
    return out;
}

std::u32string charactersOfUtf16(std::u16string_view text) {
    std::u32string characters;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // A pair joins only when a high surrogate is directly followed by a low one; ++i then
        // consumes the low unit.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            characters.push_back(kFirstSupplementary + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
        else
            characters.push_back(isSurrogate(unit) ? kReplacementCharacter : unit);
    }
    return characters;
}

// Does not check its input; values above U+10FFFF would produce bytes no decoder here accepts.
void appendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out.push_back(char(character));
    } else if (character < 0x800) {
        // Example: U+00E9 gives C3 A9, from 0xE9 >> 6 = 3 and 0xE9 & 0x3F = 0x29.
        out.push_back(char(0xC0 | character >> 6));
        out.push_back(char(0x80 | (character & 0x3F)));
    } else if (character < kFirstSupplementary) {
        out.push_back(char(0xE0 | character >> 12));
        out.push_back(char(0x80 | (character >> 6 & 0x3F)));
        out.push_back(char(0x80 | (character & 0x3F)));
    } else {
        out.push_back(char(0xF0 | character >> 18));
        out.push_back(char(0x80 | (character >> 12 & 0x3F)));
        out.push_back(char(0x80 | (character >> 6 & 0x3F)));
        out.push_back(char(0x80 | (character & 0x3F)));
    }
}

}  // namespace zv
