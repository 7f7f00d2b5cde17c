// The list without a window: the same lines, written to a stream.
#pragma once

#include "CommandLine.h"
#include "fs/FileSystem.h"

#include <cstdio>

namespace tv {

// Writes the lines the window would hold after the same arguments (Relative: as in
// relative mode; Sort: as after the sort command; the same filter), each ended by "\n", or
// by a NUL byte with Null. A missing path argument and a folder that can't be read are each
// said on standard error as "torvane: PATH: reason", and the listing goes on. Returns the
// exit status: 1 after any such line or when the output could not be written, else 0.
int PrintListing(const TCommandLine& Options, IFileSystem& Fs, std::FILE* Out);

} // namespace tv
