// The line-break rule and the splitting of text into lines that follows it.
#pragma once

#include "base/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tv {

// A line ends at CR LF, at a lone CR or at a lone LF: the editor's rule, and the caption's.
constexpr bool IsLineBreak(char C) { return C == '\r' || C == '\n'; }
bool HasLineBreak(std::string_view Text);
// Bytes of the break that begins at At: 2 for CR LF, 1 for a lone CR or LF, 0 for none.
std::size_t LineBreakLength(std::string_view Text, std::size_t At);
// The first break at or after From, or Text.size().
std::size_t FindLineBreak(std::string_view Text, std::size_t From = 0);
// The start of the line that holds Pos, looking back no further than Floor (a line start).
std::size_t StartOfLine(std::string_view Text, std::size_t Pos, std::size_t Floor = 0);

// Counts line ends in text that comes in pieces; a CR LF split between two pieces is one.
struct TLineEndCounter {
    std::int64_t Ends = 0;
    // The last byte counted was a CR: an LF right after it ends no further line.
    bool AfterCR = false;
    void Add(std::string_view Piece);
    void AddLF() {
        if (!AfterCR) ++Ends;
        AfterCR = false;
    }
    void Reset(bool EndsWithCR = false) {
        Ends = 0;
        AfterCR = EndsWithCR;
    }
};

// Which bytes end a line. AnyBreak is the editor's count: CR LF, a lone CR or a lone LF.
// LfOnly is a text file's: LF, with a CR right before it (or at the very end) dropped; a lone
// CR elsewhere stays in the line.
enum class TLineBreaks { AnyBreak, LfOnly };

// The lines of Text; an empty last line (the text after a final break) is not a line.
std::vector<AnsiString> SplitLines(std::string_view Text, TLineBreaks Breaks = TLineBreaks::AnyBreak);
// The same lines as views into Text, without a copy of their bytes.
std::vector<std::string_view> SplitLineViews(std::string_view Text, TLineBreaks Breaks = TLineBreaks::AnyBreak);

} // namespace tv
