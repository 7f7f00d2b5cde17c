// The parts of the listing options that act where the walk offers a folder and where a
// line is formed: pruning by name and depth, and the size and time fields.
#pragma once

#include "listing/ListingOptions.h"
#include "fs/FileSystem.h"

#include <optional>
#include <string_view>

namespace tv {

// Decides for each folder that a walk offers whether it is read at all.
class TFolderPruning {
public:
    TFolderPruning(const TListingOptions& Options, IFileSystem& Fs);
    // Base: the searched folder as the walk names it.
    void Start(const AnsiString& Base);
    // Whether a walk needs to ask at all: false when every folder is read.
    bool Active() const { return FMaxDepth > 0 || !FExcludes.empty(); }
    // Whether the subfolder Path of the searched folder, as the walk names it, is read.
    bool Enters(std::string_view Path) const;
    // Whether the entry's own name matches one of the exclude patterns.
    bool Excluded(std::string_view Path) const { return !FExcludes.empty() && MatchesAnExclude(Path); }

private:
    bool MatchesAnExclude(std::string_view Path) const;

    std::vector<AnsiString> FExcludes;
    int FMaxDepth;
    char FDelimiter;
    TCodePage FCodePage;
    AnsiString FBase;
};

// A depth written as decimal digits alone, up to the largest int; nothing otherwise.
std::optional<int> ParseDepth(std::string_view Text);

// The entry's own description, a link not followed; nothing when it can't be looked at.
std::optional<TFindMetadata> LookUpEntry(IFileSystem& Fs, const AnsiString& Path);

// Appends a tab, the size in bytes (empty for a folder), a tab and the local time of last
// modification as "YYYY-MM-DD HH:MM:SS"; both fields stay empty when Metadata is missing or
// carries no time (the entry vanished before it could be looked at).
void AppendLongFields(AnsiString& Line, IFileSystem& Fs, const std::optional<TFindMetadata>& Metadata,
                      bool IsDirectory);

// A local file time as "YYYY-MM-DD HH:MM:SS".
AnsiString FormatLocalTime(TFileTime Local);

} // namespace tv
