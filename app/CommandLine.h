// The program's command line: its own options, then the paths.
#pragma once

#include "PathLines.h"
#include "platform/SysUtils.h"

#include <vector>

namespace tv {

struct TCommandLine {
    bool Print = false;
    bool Relative = false;
    bool Sort = false;
    // Each path ends with a NUL byte instead of a line break.
    bool Null = false;
    bool Help = false;
    bool Version = false;
    TEntryFilter Filter;
    AnsiString Screenshot;
    std::vector<AnsiString> Paths;
};

// Options count only before the first path; "--" ends them; short options combine ("-prs").
// False, with Error set, for an unknown option, one missing its value or a value that is not
// allowed.
bool ParseCommandLine(const std::vector<AnsiString>& Args, TCommandLine& Result, AnsiString& Error);

AnsiString UsageText();
AnsiString VersionText();

} // namespace tv
