// The lines of a text as the editor counts them: split at CR LF, a lone CR or a lone LF;
// an empty last line (the text after a final break) is not a line.
#pragma once

#include "SysUtils.h"

#include <string_view>
#include <vector>

namespace tv {

std::vector<AnsiString> SplitLines(const AnsiString& Text);
// The same lines as views into Text, without a copy of their bytes.
std::vector<std::string_view> SplitLineViews(std::string_view Text);

} // namespace tv
