// What the terminal listing writes, caught in memory.
#pragma once

#include "cli/CommandLine.h"
#include "cli/PrintListing.h"
#include "fs/FileSystem.h"

#include <cstdio>
#include <cstdlib>

namespace tv::test {

// The bytes that --print writes for Options on Fs; PrintListing's status goes to *Status.
inline AnsiString PrintedListing(TCommandLine Options, IFileSystem& Fs, int* Status = nullptr) {
    Options.Print = true;
    char* Buffer = nullptr;
    size_t Size = 0;
    std::FILE* Out = open_memstream(&Buffer, &Size);
    const int Result = PrintListing(Options, Fs, Out);
    std::fclose(Out);
    AnsiString Text(Buffer, Size);
    std::free(Buffer);
    if (Status) *Status = Result;
    return Text;
}

} // namespace tv::test
