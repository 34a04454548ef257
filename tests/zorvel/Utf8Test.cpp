// The one UTF-8 decoder of scripts and PC typing: what it accepts, what it
// refuses whole, and the way back for recordings.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kernel/zorvel/Utf8.h"

namespace {

TEST(Utf8Test, DecodesToSixteenBitUnits) {
    struct Case {
        const char* utf8;
        std::u16string units;
    };
    const Case cases[] = {
        {"", u""},
        {"bramo", u"bramo"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // beyond U+FFFF: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        std::optional<std::u16string> units = zv::utf16FromUtf8(c.utf8);
        ASSERT_TRUE(units.has_value()) << c.utf8;
        EXPECT_EQ(*units, c.units) << c.utf8;
    }
}

TEST(Utf8Test, RefusesMalformedTextWhole) {
    for (const char* bad : {
             "\x80",              // a continuation byte without a lead
             "ab\xC3",            // a lead byte at the end
             "\xE2\x82x",         // a lead byte missing its last continuation
             "\xC0\xAF",          // an overlong '/'
             "\xE0\x80\xAF",      // another overlong '/'
             "\xED\xA0\x80",      // an encoded surrogate
             "\xF4\x90\x80\x80",  // beyond U+10FFFF
             "\xF8\x88\x80\x80\x80",
         })
        EXPECT_FALSE(zv::utf16FromUtf8(bad).has_value()) << bad;
}

TEST(Utf8Test, SixteenBitTextBackToUtf8) {
    std::string out;
    for (char32_t character : zv::charactersOfUtf16(u"a\u00E9\U0001F600")) zv::appendUtf8(out, character);
    EXPECT_EQ(out, "a\xC3\xA9\xF0\x9F\x98\x80");
    std::u16string loneSurrogate = {u'x', char16_t(0xD800), u'y'};
    EXPECT_EQ(zv::charactersOfUtf16(loneSurrogate), U"x\uFFFDy");
}

}  // namespace
