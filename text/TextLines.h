// The one place where text is cut into lines.
#pragma once

#include "base/SysUtils.h"

#include <string_view>
#include <vector>

namespace tv {

// Which bytes end a line. AnyBreak is the editor's count: CR LF, a lone CR or a lone LF.
// LfOnly is a text file's: LF, with a CR right before it (or at the very end) dropped; a lone
// CR elsewhere stays in the line.
enum class TLineBreaks { AnyBreak, LfOnly };

// The lines of Text; an empty last line (the text after a final break) is not a line.
std::vector<AnsiString> SplitLines(std::string_view Text, TLineBreaks Breaks = TLineBreaks::AnyBreak);
// The same lines as views into Text, without a copy of their bytes.
std::vector<std::string_view> SplitLineViews(std::string_view Text, TLineBreaks Breaks = TLineBreaks::AnyBreak);

} // namespace tv
