/*
 * Checks the character-level helpers for UTF-8 and code page 932: splitting, decoding, validating,
 * copying, case folding and path delimiters. Two rules run through the cases. A malformed sequence
 * counts as a single one-byte character, so a scan can step over it, and a code page 932 trail
 * byte may equal a backslash, so looking at the last byte alone is not enough. CharLength, tested
 * first, later serves as the reference for LastCharStart.
 */
#include "fs/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using tv::TCodePage;

namespace {

struct LengthCase {
    TCodePage cp;
    std::string text;
    // A byte offset, not a character index. At the end of the text the expected length is 0.
    std::size_t pos;
    std::size_t expected;
};

TEST(CodePage, CharLength) {
    const LengthCase cases[] = {
        {TCodePage::Utf8, "a", 0, 1},
        {TCodePage::Utf8, "\xC3\xA9", 0, 2},                 // é
        {TCodePage::Utf8, "\xE6\x97\xA5", 0, 3},             // 日
        {TCodePage::Utf8, "\xF0\x9F\x98\x80", 0, 4},         // emoji
        {TCodePage::Utf8, "\xE6\x97", 0, 1},                 // cut short
        {TCodePage::Utf8, "\xC0\xAF", 0, 1},                 // overlong "/"
        {TCodePage::Utf8, "\xED\xA0\x80", 0, 1},             // surrogate
        {TCodePage::Utf8, "\xF4\x90\x80\x80", 0, 1},         // above U+10FFFF
        {TCodePage::Utf8, "\x80", 0, 1},                     // stray continuation
        {TCodePage::Utf8, "\xFF", 0, 1},
        {TCodePage::Utf8, "ab", 2, 0},
        {TCodePage::Cp932, "\x95\x5C", 0, 2},                // 表
        {TCodePage::Cp932, "\x95\x5C", 1, 1},                // read alone, the trail is "\"
        {TCodePage::Cp932, "\xE0\x40", 0, 2},
        {TCodePage::Cp932, "\xB1", 0, 1},                    // half-width katakana
        {TCodePage::Cp932, "\x81", 0, 1},                    // lead byte at the end
        {TCodePage::Cp932, "\xA0", 0, 1},
    };
    // For malformed text the length is 1 and not 0, which keeps a loop that adds it to its
    // position moving. The position is taken as a character start: 0x5C at offset 1 counts as its
    // own character when asked about there.
    for (const auto& c : cases)
        EXPECT_EQ(tv::CharLength(c.cp, c.text, c.pos), c.expected) << c.text << " @" << c.pos;
}

struct DecodeCase {
    std::string text;
    std::size_t pos;
    // Code, length in bytes and validity, in that order.
    tv::TUtf8Char expected;
};

// The payload bits are joined high to low: E6 97 A5 gives 0x6000 + 0x5C0 + 0x25 = 0x65E5. Overlong
// forms, surrogates and values above U+10FFFF are rejected even though their bit patterns are
// complete.
TEST(CodePage, DecodeUtf8) {
    const DecodeCase cases[] = {
        {"a", 0, {'a', 1, true}},
        {"\xC3\xA9", 0, {0xE9, 2, true}},
        {"x\xE6\x97\xA5", 1, {0x65E5, 3, true}},
        {"\xF0\x9F\x98\x80", 0, {0x1F600, 4, true}},
        {"\xF4\x8F\xBF\xBF", 0, {0x10FFFF, 4, true}},
        {"\xE6\x97", 0, {0, 1, false}},         // cut short
        {"\xE6\x97x", 0, {0, 1, false}},        // broken off
        {"\xC1\x81", 0, {0, 1, false}},         // overlong "A"
        {"\xE0\x80\xAF", 0, {0, 1, false}},    // overlong "/"
        {"\xED\xA0\x80", 0, {0, 1, false}},    // surrogate
        {"\xF4\x90\x80\x80", 0, {0, 1, false}}, // above U+10FFFF
        {"\x80", 0, {0, 1, false}},
        {"\xFF", 0, {0, 1, false}},
        {"ab", 2, {0, 0, false}},
    };
    for (const auto& c : cases) {
        const tv::TUtf8Char got = tv::DecodeUtf8(c.text, c.pos);
        EXPECT_EQ(got.Length, c.expected.Length) << c.text;
        EXPECT_EQ(got.Valid, c.expected.Valid) << c.text;
        // The code is compared only for valid results; the 0 in the other rows is a filler.
        if (c.expected.Valid) {
            EXPECT_EQ(static_cast<std::uint32_t>(got.Code), static_cast<std::uint32_t>(c.expected.Code)) << c.text;
        }
    }
}

// The ASCII run is read eight bytes at a time: a bad byte after one, two or no such
// steps must still be found.
TEST(CodePage, IsWellFormedUtf8) {
    // The text with a null byte is built with an explicit length, since a plain literal would end
    // at the null. In "0123456\xC0\xAF" the bad byte is the eighth, so it falls inside the first
    // eight-byte step instead of after it.
    const struct {
        std::string text;
        bool expected;
    } cases[] = {
        {"", true},
        {"/home/user/a.txt\n", true},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xF0\x9F\x98\x80", true},
        {std::string("a\0b", 3), true},
        {"abcdefgh\xFF", false},
        {"abcdefghijklmnop\x80q", false},
        {"0123456\xC0\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},            // a surrogate
        {"\xF4\x90\x80\x80", false},        // above U+10FFFF
        {"abcdefghijkl\xE3\x81", false},     // cut off at the end
        {"\xE3\x81\x82" "abcdefgh", true},
    };
    for (const auto& c : cases) EXPECT_EQ(tv::IsWellFormedUtf8(c.text), c.expected) << c.text;
}

// Split in two for two threads, a text must copy whole and be judged as the one-piece
// check judges it, wherever its characters and faults lie against the split.
TEST(CodePage, CopyCheckingUtf8InTwoHalvesCopiesAndJudgesAsOne) {
    // Some literals below are split in two because a hex escape takes in every hex digit after it:
    // "\x82" followed directly by "efgh" would swallow the 'e' and 'f'.
    const std::string Euro = "\xE2\x82\xAC", Emoji = "\xF0\x9F\x98\x80";
    // With a split at half the length, "abc" + Euro + "defg" is 10 bytes and breaks after byte 5,
    // leaving two bytes of the character on the left and one on the right. The emoji case breaks
    // two and two.
    const struct {
        const char* Name;
        std::string Text;
    } Cases[] = {
        {"ASCII", "abcdefgh"},
        {"three-byte character across the middle", "abc" + Euro + "defg"},
        {"four-byte character across the middle", "abc" + Emoji + "def"},
        {"characters only", Euro + Euro + Euro + Euro},
        {"cut character before the middle", "abcd\xE2\x82" "efgh"},
        {"stray continuation byte just after the middle", "abcd\x80" "efgh"},
        {"four continuation bytes across the middle", "abc\x80\x80\x80\x80" "def"},
        {"bad byte in the second half only", "abcdefgh" + Euro + "\xFF"},
        {"bad byte in the first half only", "\xC0\xAF" + Euro + "abcdefgh"},
        {"cut at the very end", "abcdefgh\xF0\x9F\x98"},
        {"two bytes", "\xC3\xA9"},
        {"one byte", "\x80"},
        {"empty", ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The threshold for using two threads: 1 lets even the short texts be split, and 2^30
        // keeps them in one piece, so both paths get the same inputs.
        for (const std::size_t TwoFrom : {std::size_t{1}, std::size_t{1} << 30}) {
            // Sized beforehand because the function writes through a bare pointer. No text
            // contains '?', so a byte that was not copied is noticed.
            std::string Copy(Case.Text.size(), '?');
            EXPECT_EQ(tv::CopyCheckingUtf8(Case.Text, Copy.data(), TwoFrom), tv::IsWellFormedUtf8(Case.Text)) << TwoFrom;
            // Checked for malformed texts too: a fault changes the verdict but must not cut the
            // copy short.
            EXPECT_EQ(Copy, Case.Text) << TwoFrom;
        }
    }
}

TEST(CodePage, FoldAsciiTouchesOnlyLowerCaseLetters) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        // Upper case lies 32 below lower case, 'a' 97 to 'A' 65. Bytes from 0x80 up are expected
        // back unchanged.
        const unsigned char expected = b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 32) : c;
        EXPECT_EQ(tv::FoldAscii(c), expected) << b;
    }
}

struct LastCase {
    TCodePage cp;
    std::string text;
    char ch;
    bool expected;
};

// True only if the last whole character is ch. "C:\" followed by 95 5C ends in the byte 0x5C, but
// that byte belongs to the two-byte character, so the answer is false. An empty text has no last
// character and gives false.
TEST(CodePage, IsLastChar) {
    const LastCase cases[] = {
        {TCodePage::Cp932, "C:\\", '\\', true},
        {TCodePage::Cp932, "C:\\\x95\x5C", '\\', false},       // 表 ends in 0x5C
        {TCodePage::Cp932, "C:\\\x95\x5C\\", '\\', true},
        {TCodePage::Cp932, "\x95\x5C\x95\x5C", '\\', false},
        {TCodePage::Cp932, "\xB1\x5C", '\\', true},              // 0xB1 is single-byte
        {TCodePage::Cp932, "\x5C\x95\x5C", '\\', false},
        {TCodePage::Cp932, "", '\\', false},
        {TCodePage::Utf8, "/home/", '/', true},
        {TCodePage::Utf8, "/home", '/', false},
        {TCodePage::Utf8, "/", '/', true},
        {TCodePage::Utf8, "\xE6\x97\xA5/", '/', true},
        {TCodePage::Utf8, "\xFF/", '/', true},
        {TCodePage::Utf8, "", '/', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tv::IsLastChar(c.cp, c.text, c.ch), c.expected) << c.text;
}

TEST(CodePage, LastCharStartMatchesForwardScan) {
    // The tail shortcut for UTF-8 must agree with splitting from the start.
    const std::string samples[] = {
        "abc", "\xE6\x97\xA5", "a\xE6\x97\xA5", "\xE6\x97", "a\x80\x80\x80\x80\x80",
        "\xF0\x9F\x98\x80", "x\xF0\x9F\x98", "\xC3\xA9\xC3", "\xE6\x97\xA5\xA5", "\xC3",
        "\x80", "ab\xF0\x9F\x98\x80\x80",
    };
    for (const std::string& s : samples) {
        std::size_t i = 0, last = 0;
        while (i < s.size()) {
            last = i;
            // CharLength is at least 1 before the end of the text, so the loop finishes and last
            // holds the start of the final character.
            i += tv::CharLength(TCodePage::Utf8, s, i);
        }
        EXPECT_EQ(tv::LastCharStart(TCodePage::Utf8, s), last) << s;
    }
}

TEST(CodePage, IncludeTrailingDelimiter) {
    // The trailing 0x5C is half of a character, so a real delimiter still has to be added; the
    // next line shows that an existing one is not doubled.
    EXPECT_EQ(tv::IncludeTrailingDelimiter(TCodePage::Cp932, "C:\\\x95\x5C", '\\'), "C:\\\x95\x5C\\");
    EXPECT_EQ(tv::IncludeTrailingDelimiter(TCodePage::Cp932, "C:\\", '\\'), "C:\\");
    EXPECT_EQ(tv::IncludeTrailingDelimiter(TCodePage::Utf8, "/", '/'), "/");
    EXPECT_EQ(tv::IncludeTrailingDelimiter(TCodePage::Utf8, "/tmp", '/'), "/tmp/");
}

} // namespace
