// The program's command line: its own options, then the paths.
#pragma once

#include "platform/SysUtils.h"

#include <vector>

namespace tv {

struct TCommandLine {
    bool Print = false;
    bool Relative = false;
    bool Sort = false;
    bool Help = false;
    bool Version = false;
    AnsiString Screenshot;
    std::vector<AnsiString> Paths;
};

// Options count only before the first path; "--" ends them. False, with Error set, for an
// unknown option or one missing its value.
bool ParseCommandLine(const std::vector<AnsiString>& Args, TCommandLine& Result, AnsiString& Error);

AnsiString UsageText();
AnsiString VersionText();

} // namespace tv
