// Searching and replacing in the editor's byte text: find forward, replace one, replace all.
#pragma once

#include "base/SysUtils.h"

#include <cstddef>
#include <string_view>

namespace tv {

// Byte position of the first occurrence of What in Text at or after From, byte for byte
// and letter case included, or -1. There is no wrap-around; an empty What is never found.
std::ptrdiff_t FindForward(std::string_view Text, std::string_view What, std::size_t From = 0);

// What Replace All does to a whole text, line by line: the bytes from Start to End of the old
// text (the first changed line's start to the last changed line's end, line break excluded)
// become Text. The caret belongs at Start + Text.size(), the end of the last line written.
struct TReplaceAllResult {
    bool Changed = false;
    std::size_t Start = 0;
    std::size_t End = 0;
    AnsiString Text;
};

// Lines end at LF, CR LF or a lone CR, as in the editor; a match never spans two lines. How a
// line is replaced within itself is told in the source.
TReplaceAllResult ReplaceAllLines(std::string_view Text, std::string_view Find, std::string_view Replace);

} // namespace tv
