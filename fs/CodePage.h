// Character boundaries in the two code pages that text and file names may use.
#pragma once

#include "base/SysUtils.h"

#include <cstddef>
#include <string_view>

namespace tv {

enum class TCodePage {
    Utf8,
    Cp932, // Shift-JIS as Windows extends it
};


// A lower-case ASCII letter in upper case, every other byte as it is, whatever the locale.
constexpr unsigned char FoldAscii(unsigned char C) {
    return C >= 'a' && C <= 'z' ? static_cast<unsigned char>(C - 'a' + 'A') : C;
}

// One character of UTF-8 text.
struct TUtf8Char {
    char32_t Code = 0;      // the code point, when Valid
    std::size_t Length = 0; // bytes taken: the whole character, or 1 for a byte that starts none
    bool Valid = false;
};

// The character that starts at Pos; Length 0 at or past the end. Well-formed UTF-8 only: an
// overlong form, a surrogate or anything above U+10FFFF is a byte of its own, not valid.
TUtf8Char DecodeUtf8(std::string_view S, std::size_t Pos);

// Whether every byte of S belongs to a well-formed UTF-8 character, as DecodeUtf8 reads them.
bool IsWellFormedUtf8(std::string_view S);

// Copies From to To (From.size() bytes) and answers IsWellFormedUtf8(From). From TwoFrom bytes
// on, the two halves, split where a character starts, are copied and checked at once on two
// threads: a long text's copy goes to fresh memory, whose first touch of each page costs
// more than its bytes, and two cores take those faults twice as fast.
bool CopyCheckingUtf8(std::string_view From, char* To, std::size_t TwoFrom = std::size_t{8} << 20);

// The code page of the process's locale: CP932 when the locale's character set is a
// Shift-JIS variant, UTF-8 otherwise.
TCodePage SystemCodePage();

// Length in bytes (1 to 4) of the character that starts at Pos; 0 when Pos is at or past
// the end. A byte that does not start a well-formed character counts as a character of
// its own, so every string splits into characters and no byte is ever dropped.
std::size_t CharLength(TCodePage CodePage, std::string_view S, std::size_t Pos);

// Start of the last whole character of S; S.size() when S is empty.
std::size_t LastCharStart(TCodePage CodePage, std::string_view S);

// True when the last whole character of S is the single byte C. A CP932 trail byte with
// the value of C does not count: "表" (0x95 0x5C) does not end in a backslash.
bool IsLastChar(TCodePage CodePage, std::string_view S, char C);

// Where the last whole character C stands in S, npos when there is none: a CP932 trail
// byte with the value of C is part of another character.
std::size_t LastCharAt(TCodePage CodePage, std::string_view S, char C);

// S with Delimiter appended unless its last whole character is already Delimiter: the one
// rule for a folder path that a name is to be joined to. Pass S by move to append in place.
AnsiString IncludeTrailingDelimiter(TCodePage CodePage, AnsiString S, char Delimiter);

} // namespace tv
