/*
 * Decides which folders a walk reads, parses a depth limit and forms the size and time fields of a
 * long line. Start must store the searched folder before Enters can count levels below it, while
 * the exclude test needs no start. Metadata looked up for a path, or handed over by a walk,
 * becomes text in AppendLongFields.
 */
#include "ListingRules.h"

#include "PathLines.h"

#include <cstdio>
#include <limits>

namespace tv {

TFolderPruning::TFolderPruning(const TListingOptions& Options, IFileSystem& Fs)
    : FExcludes(Options.Excludes), FMaxDepth(Options.MaxDepth), FDelimiter(Fs.PathDelimiter()),
      FCodePage(Fs.CodePage()) {}

void TFolderPruning::Start(const AnsiString& Base) { FBase = IncludeTrailingDelimiter(FCodePage, Base, FDelimiter); }

bool TFolderPruning::Enters(std::string_view Path) const {
    if (Excluded(Path)) return false;
    if (FMaxDepth <= 0) return true;
    // The walk names a subfolder as its parent's path, one delimiter and its name; a CP932
    // trail byte with the delimiter's value is no delimiter.
    int Depth = 1;
    // With base "/a/" and a limit of 2, "/a/b" has depth 1 and is read; "/a/b/c" has depth 2 and
    // is not.
    for (std::size_t At = FBase.size(); At < Path.size(); At += CharLength(FCodePage, Path, At))
        if (Path[At] == FDelimiter) ++Depth;
    return Depth < FMaxDepth;
}

bool TFolderPruning::MatchesAnExclude(std::string_view Path) const {
    const std::string_view Name = OwnName(Path, FDelimiter);
    for (const AnsiString& Pattern : FExcludes)
        if (NameMatches(Pattern, Name)) return true;
    return false;
}

std::optional<int> ParseDepth(std::string_view Text) {
    if (Text.empty() || Text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    long long Number = 0;
    for (const char Digit : Text) {
        Number = Number * 10 + (Digit - '0');
        // Checked after each digit, so Number never grows far past the int range and the
        // multiplication can't overflow, however long the text.
        if (Number > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return static_cast<int>(Number);
}

std::optional<TFindMetadata> LookUpEntry(IFileSystem& Fs, const AnsiString& Path) {
    const std::unique_ptr<IFindHandle> Found = FindNamedPath(Fs, Path);
    if (!Found) return std::nullopt;
    return Found->Metadata();
}

void AppendLongFields(AnsiString& Line, IFileSystem& Fs, const std::optional<TFindMetadata>& Metadata,
                      bool IsDirectory) {
    Line += '\t';
    TFileTime Local = 0;
    if (!Metadata || Metadata->LastWriteTime == 0 || !Fs.FileTimeToLocalFileTime(Metadata->LastWriteTime, Local)) {
        // The second tab keeps the field count the same for a reader that splits lines at tabs.
        Line += '\t';
        return;
    }
    if (!IsDirectory) Line += std::to_string(Metadata->Size);
    Line += '\t';
    Line += FormatLocalTime(Local);
}

AnsiString FormatLocalTime(TFileTime Local) {
    const TCivilTime T = CivilTimeOf(Local);
    char Text[40];
    std::snprintf(Text, sizeof Text, "%04d-%02u-%02u %02u:%02u:%02u", T.Year, T.Month, T.Day, T.Hour, T.Minute, T.Second);
    return Text;
}

} // namespace tv
