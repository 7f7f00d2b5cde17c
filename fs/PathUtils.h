// Lexical path work shared by the file-system implementations.
#pragma once

#include "CodePage.h"
#include "base/SysUtils.h"

#include <string_view>
#include <vector>

namespace tv {

// The components of Path between delimiters, in order; empty components are dropped.
// A delimiter is a whole character: a CP932 trail byte never splits a name.
std::vector<std::string_view> SplitPath(TCodePage CodePage, std::string_view Path, char Delimiter,
                                        char AltDelimiter);

// Root + the components with "." removed and each ".." taking out the one before it (never
// the root), joined by Delimiter; Delimiter appended when Trailing and there is a component.
AnsiString JoinNormalized(const AnsiString& Root, const std::vector<std::string_view>& Parts, char Delimiter,
                          bool Trailing);

} // namespace tv
