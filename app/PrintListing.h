// The list without a window: the same lines, written to a stream.
#pragma once

#include "CommandLine.h"
#include "platform/FileSystem.h"

#include <cstdio>

namespace tv {

// Writes the lines the window would hold after the same arguments (Relative: as in
// relative mode; Sort: as after the sort command), each ended by "\n". Returns the exit
// status: 0, or 1 when the output could not be written.
int PrintListing(const TCommandLine& Options, IFileSystem& Fs, std::FILE* Out);

} // namespace tv
