// What one listing lists and how its lines look, fixed when it starts.
#pragma once

#include "PathLines.h"
#include "platform/SysUtils.h"

#include <vector>

namespace tv {

struct TListingOptions {
    // Paths relative to the folder searched.
    bool Relative = false;
    TEntryFilter Filter{};
    // An entry whose own name matches one of these gets no line, and such a folder is not
    // read at all. A folder named as a step is searched all the same.
    std::vector<AnsiString> Excludes{};
    // Only entries at most this many levels below the folder searched (1: its own entries);
    // folders at the limit are listed but not read. 0: no limit.
    int MaxDepth = 0;
    // Each line goes on with a tab, the size, a tab and the time of last modification.
    bool Long = false;
};

} // namespace tv
