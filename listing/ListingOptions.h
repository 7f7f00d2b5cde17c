// How a listing forms its lines: the same for the window and the terminal.
#pragma once

#include "listing/PathLines.h"
#include "base/SysUtils.h"

#include <vector>

namespace tv {

struct TListingOptions {
    // Lines relative to the folder that was searched, as in relative mode.
    bool Relative = false;
    // Which entries get a line.
    TEntryFilter Filter{};
    // Threads that read folders, the listing's own included; 0 for one per core available.
    unsigned Threads = 0;

    // Not acted on yet; the walk offers each folder to the engine before reading it, which
    // is where these will be decided.
    // Names to prune: an entry whose own name matches gets no line, and a matching folder
    // is not read.
    std::vector<AnsiString> Excludes{};
    // How many levels below a searched folder are listed; 0 for no limit.
    int MaxDepth = 0;
    // Size and time columns on every line.
    bool Long = false;
};

} // namespace tv
