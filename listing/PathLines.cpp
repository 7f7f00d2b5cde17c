/*
 * Matches entry names against patterns, turns a found path into the line that shows it, and tells
 * whether a named path is a folder, a file or missing. A filter tests the entry's type first and
 * then the last component of its path, by plain byte matching where a pattern has no special
 * character but stars and by fnmatch otherwise. A relative line drops the searched folder's
 * expanded path, which the line former keeps until another folder is asked for. Lookups try a path
 * as a literal name before they read it as a pattern.
 */
#include "PathLines.h"

#include <cstring>
#include <fnmatch.h>
#include <iterator>

namespace tv {

AnsiString RelativePattern(IFileSystem& Fs, const AnsiString& Directory) {
    AnsiString Pattern = Fs.GetFullPathName(Directory);
    // A folder that can't be expanded is used as given. The trailing delimiter added below keeps
    // "/a/b" from matching inside "/a/bc" and leaves no delimiter at the start of a relative line.
    if (Pattern.empty()) Pattern = Directory;
    return IncludeTrailingDelimiter(Fs.CodePage(), std::move(Pattern), Fs.PathDelimiter());
}

namespace {

// Where the bracket expression opening at Pattern[Open] ends (its "]"), or npos. A "]" right
// after the "[" or "[!" belongs to the set, and so do classes such as "[:alpha:]".
std::size_t BracketEnd(std::string_view Pattern, std::size_t Open) {
    std::size_t At = Open + 1;
    if (At < Pattern.size() && (Pattern[At] == '!' || Pattern[At] == '^')) ++At;
    if (At < Pattern.size() && Pattern[At] == ']') ++At;
    for (; At < Pattern.size(); ++At) {
        if (Pattern[At] == ']') return At;
        if (Pattern[At] == '[' && At + 1 < Pattern.size() && std::strchr(":.=", Pattern[At + 1])) {
            const char Close[] = {Pattern[At + 1], ']', 0};
            const std::size_t End = Pattern.find(Close, At + 2);
            if (End == std::string_view::npos) return End;
            // Continues after the class's own "]": in "[[:alpha:]x]" the class ends at 9, and the
            // bracket that closes the set is found at 11.
            At = End + 1;
        }
    }
    return std::string_view::npos;
}

} // namespace

TPatternFault CheckPattern(std::string_view Pattern) {
    if (Pattern.empty()) return TPatternFault::Empty;
    for (std::size_t At = 0; At < Pattern.size(); ++At) {
        if (Pattern[At] == '\\') {
            // Skips the escaped byte, so "\[" opens no bracket expression.
            ++At;
        } else if (Pattern[At] == '[') {
            At = BracketEnd(Pattern, At);
            if (At == std::string_view::npos) return TPatternFault::UnmatchedBracket;
        }
    }
    return TPatternFault::None;
}

namespace {

// "*" alone among literal bytes: a byte match gives fnmatch's answer (a UTF-8 character
// can't begin inside another), without its conversion of both to wide characters per call.
bool MatchesStars(std::string_view Pattern, std::string_view Name) {
    // Star is the last star met and Resume the name position where its match currently ends. On a
    // mismatch that star takes one more byte and matching restarts behind it; earlier stars need
    // no retry. "*ab" on "aab" fails at the second "a", resumes at 1 and then matches.
    std::size_t P = 0, N = 0, Star = std::string_view::npos, Resume = 0;
    while (N < Name.size()) {
        if (P < Pattern.size() && Pattern[P] == '*') {
            Star = P++;
            Resume = N;
        } else if (P < Pattern.size() && Pattern[P] == Name[N]) {
            ++P;
            ++N;
        } else if (Star != std::string_view::npos) {
            P = Star + 1;
            N = ++Resume;
        } else {
            return false;
        }
    }
    while (P < Pattern.size() && Pattern[P] == '*') ++P;
    // Stars left over match nothing; any other rest of the pattern means the name was too short.
    return P == Pattern.size();
}

} // namespace

bool NameMatches(const AnsiString& Pattern, std::string_view Name) {
    if (Pattern.find_first_of("?[\\") == AnsiString::npos) return MatchesStars(Pattern, Name);
    // fnmatch needs a terminated string, which a view doesn't promise. The buffer is per thread,
    // so its storage is reused between calls without a lock.
    thread_local AnsiString Terminated;
    Terminated.assign(Name);
    return ::fnmatch(Pattern.c_str(), Terminated.c_str(), 0) == 0;
}

// Trailing delimiters are ignored: "/a/b/" gives "b", and a path of delimiters alone gives an
// empty name. The result points into Path and lives no longer than it.
std::string_view OwnName(std::string_view Path, char Delimiter) {
    const size_t End = Path.find_last_not_of(Delimiter);
    if (End == std::string_view::npos) return {};
    const size_t Last = Path.find_last_of(Delimiter, End);
    const size_t Start = Last == std::string_view::npos ? 0 : Last + 1;
    return Path.substr(Start, End + 1 - Start);
}

std::vector<AnsiString> SplitPatterns(const AnsiString& Text) {
    std::vector<AnsiString> Patterns;
    if (Text.empty()) return Patterns;
    for (std::size_t Start = 0;;) {
        const std::size_t End = Text.find(';', Start);
        // For the last piece End is npos, and substr clips the huge length to the end of Text.
        // Empty pieces are kept: "a;;b" gives three patterns, the middle one empty.
        Patterns.push_back(Text.substr(Start, End - Start));
        if (End == AnsiString::npos) return Patterns;
        Start = End + 1;
    }
}

// SplitPatterns reads the result back to the same list unless a pattern itself holds a ";" or the
// list is a single empty pattern.
AnsiString JoinPatterns(const std::vector<AnsiString>& Patterns) {
    AnsiString Text;
    for (std::size_t I = 0; I < Patterns.size(); ++I) {
        if (I > 0) Text += ';';
        Text += Patterns[I];
    }
    return Text;
}

std::vector<AnsiString> TEntryFilter::Names() const {
    std::vector<AnsiString> All;
    if (NamePattern) All.push_back(*NamePattern);
    All.insert(All.end(), AlsoNames.begin(), AlsoNames.end());
    return All;
}

// Keeps the rule that Accepts relies on: without a NamePattern there are no AlsoNames either, so
// an unset NamePattern alone means that every name passes.
void TEntryFilter::SetNames(std::vector<AnsiString> Patterns) {
    NamePattern.reset();
    AlsoNames.clear();
    if (Patterns.empty()) return;
    NamePattern = std::move(Patterns.front());
    AlsoNames.assign(std::make_move_iterator(Patterns.begin() + 1), std::make_move_iterator(Patterns.end()));
}

bool TEntryFilter::Accepts(const AnsiString& Path, bool IsDirectory, char Delimiter) const {
    if (Type == TType::File && IsDirectory) return false;
    if (Type == TType::Folder && !IsDirectory) return false;
    if (!NamePattern) return true;
    const std::string_view Own = OwnName(Path, Delimiter);
    // A path without a name of its own, such as the root, matches no pattern, not even "*".
    if (Own.empty()) return false;
    if (NameMatches(*NamePattern, Own)) return true;
    for (const AnsiString& Pattern : AlsoNames)
        if (NameMatches(Pattern, Own)) return true;
    return false;
}

namespace {

// Name with the first occurrence of Pattern taken out. The pattern nearly always begins
// Name, and then the rest of Name is the result as it stands; otherwise it is put together
// in Buffer.
std::string_view WithoutPattern(const AnsiString& Name, const AnsiString& Pattern, AnsiString& Buffer) {
    const size_t At = Name.find(Pattern);
    if (At == AnsiString::npos) return Name;
    if (At == 0) return std::string_view(Name).substr(Pattern.size());
    Buffer.assign(Name, 0, At).append(Name, At + Pattern.size());
    return Buffer;
}

} // namespace

// The view returned points into Name or FLine, so it must be used before Name changes or the next
// call. The pattern is formed again only when Directory differs from the last one; FKnown makes
// the first call form it even for an empty Directory.
std::string_view TFoundLineFormer::LineOf(const AnsiString& Name, const AnsiString& Directory, bool Relative) {
    if (!Relative) return Name;
    if (!FKnown || Directory != FDirectory) {
        FPattern = RelativePattern(FFs, Directory);
        FDirectory = Directory;
        FKnown = true;
    }
    return WithoutPattern(Name, FPattern, FLine);
}

AnsiString DroppedFileLine(const AnsiString& Path, bool Relative, char Delimiter, TCodePage CodePage) {
    if (!Relative) return Path;
    const size_t Last = LastCharAt(CodePage, Path, Delimiter);
    // "/a/b.txt" becomes "b.txt"; a path without a delimiter is already the bare name.
    return Last == AnsiString::npos ? Path : Path.substr(Last + 1);
}

namespace {

bool HasWildcards(const AnsiString& Text) { return Text.find_first_of("*?") != AnsiString::npos; }

} // namespace

std::unique_ptr<IFindHandle> FindNamedPath(IFileSystem& Fs, const AnsiString& Path) {
    std::unique_ptr<IFindHandle> Found = Fs.FindFirstFile(Path);
    if (!Found && !Path.empty() && Path[0] != Fs.PathDelimiter()) {
        const AnsiString Full = Fs.GetFullPathName(Path);
        // Nothing is looked up a second time when expansion fails or changes nothing.
        if (!Full.empty() && Full != Path) Found = Fs.FindFirstFile(Full);
    }
    return Found;
}

TPathKind LookUpPath(IFileSystem& Fs, const AnsiString& Path) {
    if (Path.empty()) return TPathKind::Missing;
    std::unique_ptr<IFindHandle> Found = FindNamedPath(Fs, Path);
    // The literal lookup came first, so an existing file whose name contains "*" is found as
    // itself.
    if (!Found && HasWildcards(Path)) {
        // A pattern is looked up as one: its first match decides what the argument is.
        const size_t Last = LastCharAt(Fs.CodePage(), Path, Fs.PathDelimiter());
        const AnsiString Folder = Last == AnsiString::npos ? AnsiString(".") : Path.substr(0, Last + 1);
        const AnsiString Mask = Last == AnsiString::npos ? Path : Path.substr(Last + 1);
        const AnsiString FullFolder = Fs.GetFullPathName(Folder);
        if (!HasWildcards(Folder) && !Mask.empty() && !FullFolder.empty()) Found = Fs.FindFirstFile(FullFolder, Mask);
    }
    if (!Found) return TPathKind::Missing;
    return Found->IsDirectory() ? TPathKind::Folder : TPathKind::File;
}

// Calls one handler per argument, in order and with duplicates repeated. Only OnMissing may be
// empty; the other two are called without a check.
void ForEachArgument(IFileSystem& Fs, const std::vector<AnsiString>& Args,
                     const std::function<void(const AnsiString&)>& OnFolder,
                     const std::function<void(const AnsiString&)>& OnFile,
                     const std::function<void(const AnsiString&)>& OnMissing) {
    for (const AnsiString& Arg : Args) {
        switch (LookUpPath(Fs, Arg)) {
        case TPathKind::Folder: OnFolder(Arg); break;
        case TPathKind::File: OnFile(Arg); break;
        case TPathKind::Missing:
            if (OnMissing) OnMissing(Arg);
            break;
        }
    }
}

} // namespace tv
