// How a found or dropped entry becomes a line of the list, shared by the window and --print.
#pragma once

#include "fs/FileSystem.h"
#include "base/SysUtils.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tv {

// The pattern that relative mode takes out of a found entry's path: the searched folder
// as the search expands it, followed by one delimiter unless it already ends in one (the
// root, or a folder typed with a trailing one). Expanding it makes a folder typed as a
// relative path, or with "." or "..", give relative lines as well.
AnsiString RelativePattern(IFileSystem& Fs, const AnsiString& Directory);

// What is wrong with a shell wildcard pattern given by the user, if anything.
enum class TPatternFault { None, Empty, UnmatchedBracket };
TPatternFault CheckPattern(std::string_view Pattern);

// Whether Name matches Pattern as find's -name matches it: "*", "?", "[...]", a leading dot
// not special, "?" and "[...]" taking whole UTF-8 characters, other bytes compared as they are.
bool NameMatches(const AnsiString& Pattern, std::string_view Name);

// The own name of Path: the part after the last Delimiter, trailing delimiters ignored.
std::string_view OwnName(std::string_view Path, char Delimiter);

// Patterns as one text, separated by ";", and back; an empty text holds none.
std::vector<AnsiString> SplitPatterns(const AnsiString& Text);
AnsiString JoinPatterns(const std::vector<AnsiString>& Patterns);

// Which entries get a line: only files (anything that is not a folder) or only folders, and
// only those whose own name matches one of the shell wildcard patterns ("*", "?", "[...]", as
// find's -name matches it: a leading dot is not special). The default lets every entry through.
struct TEntryFilter {
    enum class TType { Any, File, Folder };
    TType Type = TType::Any;
    // The first pattern; AlsoNames holds any further ones, and a name matching either passes.
    std::optional<AnsiString> NamePattern;
    std::vector<AnsiString> AlsoNames;

    std::vector<AnsiString> Names() const;
    void SetNames(std::vector<AnsiString> Patterns);

    // Path is a found entry's path or a file named as an argument; its own name is the part
    // after the last Delimiter.
    bool Accepts(const AnsiString& Path, bool IsDirectory, char Delimiter) const;
    // Accepts everything: a caller need not look the entry up at all.
    bool Empty() const { return Type == TType::Any && !NamePattern; }
};

// Forms the lines of one search after another, expanding each folder only once.
class TFoundLineFormer {
public:
    explicit TFoundLineFormer(IFileSystem& Fs, TEntryFilter Filter = {}) : FFs(Fs), FFilter(std::move(Filter)) {}
    // Whether the entry at Path gets a line at all.
    bool AcceptsAll() const { return FFilter.Empty(); }
    bool Accepts(const AnsiString& Path, bool IsDirectory) const {
        return FFilter.Accepts(Path, IsDirectory, FFs.PathDelimiter());
    }
    AnsiString Line(const AnsiString& Name, const AnsiString& Directory, bool Relative) {
        return AnsiString(LineOf(Name, Directory, Relative));
    }
    // The same line without a copy of its bytes where that can be had: valid while Name is
    // unchanged and until the next call.
    std::string_view LineOf(const AnsiString& Name, const AnsiString& Directory, bool Relative);

private:
    IFileSystem& FFs;
    TEntryFilter FFilter;
    bool FKnown = false;
    AnsiString FDirectory;
    AnsiString FPattern;
    AnsiString FLine;
};

// The line for a dropped file: its full path, or in relative mode the name after the last
// delimiter.
AnsiString DroppedFileLine(const AnsiString& Path, bool Relative, char Delimiter, TCodePage CodePage);

// The entry at a path the user named; a relative path is looked up against the current
// folder too.
std::unique_ptr<IFindHandle> FindNamedPath(IFileSystem& Fs, const AnsiString& Path);

// What a lookup of a path typed by the user finds, as FindFirstFile would.
enum class TPathKind { Missing, Folder, File };
TPathKind LookUpPath(IFileSystem& Fs, const AnsiString& Path);

// The start-up arguments: each folder is searched (OnFolder), each file listed as typed
// (OnFile), each missing path skipped or, where OnMissing is given, handed to it.
void ForEachArgument(IFileSystem& Fs, const std::vector<AnsiString>& Args,
                     const std::function<void(const AnsiString&)>& OnFolder,
                     const std::function<void(const AnsiString&)>& OnFile,
                     const std::function<void(const AnsiString&)>& OnMissing = nullptr);

} // namespace tv
