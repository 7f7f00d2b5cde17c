// The program's command line: its own options, then the paths.
#pragma once

#include "listing/LineShape.h"
#include "listing/ListingStart.h"

#include <optional>
#include "base/SysUtils.h"

#include <vector>

namespace tv {

struct TCommandLine {
    bool Print = false;
    // Each path ends with a NUL byte instead of a line break.
    bool Null = false;
    bool Help = false;
    bool Version = false;
    // Each line from this template, or as a JSON object, instead of the path alone.
    std::optional<TLineTemplate> Format{};
    bool Json = false;
    // The paths, the listing options and the sort: also what the window starts with, its
    // paths listed before it is first shown.
    TListingStart Start{};
};

// Options count only before the first path; "--" ends them; short options combine ("-prs").
// False, with Error set, for an unknown option, one missing its value or a value that is not
// allowed, and for --print without a path.
bool ParseCommandLine(const std::vector<AnsiString>& Args, TCommandLine& Result, AnsiString& Error);

AnsiString UsageText();
AnsiString VersionText();

} // namespace tv
