// The program's command line: its own options, then the paths.
#pragma once

#include "listing/ListingEngine.h"
#include "listing/PathLines.h"
#include "base/SysUtils.h"

#include <vector>

namespace tv {

// Also what the window starts with: its paths are listed before it is first shown.
struct TCommandLine {
    bool Print = false;
    // Paths relative to the folder searched, as if the relative-paths command were chosen
    // before the paths are listed.
    bool Relative = false;
    // As if the sort command ran after the paths were listed.
    bool Sort = false;
    // Each path ends with a NUL byte instead of a line break.
    bool Null = false;
    bool Help = false;
    bool Version = false;
    // Which entries get a line, for the whole session.
    TEntryFilter Filter{};
    // As the listing options of the same names.
    std::vector<AnsiString> Excludes{};
    int MaxDepth = 0;
    bool Long = false;
    bool OneFileSystem = false;
    bool FollowLinks = false;
    // Threads that read folders, the listing's own included; 0 for one per core available.
    unsigned Threads = 0;
    AnsiString Screenshot{};
    std::vector<AnsiString> Paths{};
};

// Options count only before the first path; "--" ends them; short options combine ("-prs").
// False, with Error set, for an unknown option, one missing its value or a value that is not
// allowed, and for --print without a path.
bool ParseCommandLine(const std::vector<AnsiString>& Args, TCommandLine& Result, AnsiString& Error);

// What the command line asks the listing engine for: its paths as steps, in their order,
// and how the lines are formed.
std::vector<TListingStep> ListingSteps(const TCommandLine& Line);
TListingOptions ListingOptions(const TCommandLine& Line);

AnsiString UsageText();
AnsiString VersionText();

} // namespace tv
