// How a listing forms its lines: the same for the window and the terminal.
#pragma once

#include "listing/EntryLimits.h"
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
    // An entry whose own name matches one of these gets no line, and such a folder is not
    // read at all. A folder named as a step is searched all the same.
    std::vector<AnsiString> Excludes{};
    // Only entries at most this many levels below the folder searched (1: its own entries);
    // folders at the limit are listed but not read. 0: no limit.
    int MaxDepth = 0;
    // Each line goes on with a tab, the size, a tab and the time of last modification.
    bool Long = false;
    // Only entries within these size and time limits get a line.
    TEntryLimits Limits{};
    // The sink hears each line with its entry (IListingSink::Entry) rather than alone.
    bool WithEntries = false;
    // The sink asks every entry for its metadata (a sort by size or time, a shape that shows
    // them): it is read with each folder, ahead of the lines. --long and the limits ask too.
    bool EntryMetadata = false;
    // A folder on another file system than the folder searched is listed but not read.
    bool OneFileSystem = false;
    // A symbolic link to a folder is listed as a folder and read as one, unless it leads
    // back into a folder it is found in (a loop, told to the error sink).
    bool FollowLinks = false;
};

} // namespace tv
