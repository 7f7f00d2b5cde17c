#include "PathLines.h"

#include <fnmatch.h>

namespace tv {

AnsiString RelativePattern(IFileSystem& Fs, const AnsiString& Directory) {
    AnsiString Pattern = Fs.GetFullPathName(Directory);
    if (Pattern.empty()) Pattern = Directory;
    if (Pattern.empty() || Pattern.back() != Fs.PathDelimiter()) Pattern.push_back(Fs.PathDelimiter());
    return Pattern;
}

bool TEntryFilter::Accepts(const AnsiString& Path, bool IsDirectory, char Delimiter) const {
    if (Type == TType::File && IsDirectory) return false;
    if (Type == TType::Folder && !IsDirectory) return false;
    if (!NamePattern) return true;
    const size_t End = Path.find_last_not_of(Delimiter);
    if (End == AnsiString::npos) return false;
    const size_t Last = Path.find_last_of(Delimiter, End);
    const size_t Start = Last == AnsiString::npos ? 0 : Last + 1;
    const AnsiString Name = Path.substr(Start, End + 1 - Start);
    return ::fnmatch(NamePattern->c_str(), Name.c_str(), 0) == 0;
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

std::string_view TFoundLineFormer::LineOf(const AnsiString& Name, const AnsiString& Directory, bool Relative) {
    if (!Relative) return Name;
    if (!FKnown || Directory != FDirectory) {
        FPattern = RelativePattern(FFs, Directory);
        FDirectory = Directory;
        FKnown = true;
    }
    return WithoutPattern(Name, FPattern, FLine);
}

AnsiString FoundEntryLine(const AnsiString& Name, bool Relative, const AnsiString& Pattern) {
    if (!Relative) return Name;
    AnsiString Buffer;
    return AnsiString(WithoutPattern(Name, Pattern, Buffer));
}

AnsiString DroppedFileLine(const AnsiString& Path, bool Relative, char Delimiter) {
    if (!Relative) return Path;
    const size_t Last = Path.find_last_of(Delimiter);
    return Last == AnsiString::npos ? Path : Path.substr(Last + 1);
}

namespace {

bool HasWildcards(const AnsiString& Text) { return Text.find_first_of("*?") != AnsiString::npos; }

} // namespace

TPathKind LookUpPath(IFileSystem& Fs, const AnsiString& Path) {
    if (Path.empty()) return TPathKind::Missing;
    std::unique_ptr<IFindHandle> Found = Fs.FindFirstFile(Path);
    if (!Found && Path[0] != Fs.PathDelimiter()) {
        // A relative path is looked up against the current folder.
        const AnsiString Full = Fs.GetFullPathName(Path);
        if (!Full.empty() && Full != Path) Found = Fs.FindFirstFile(Full);
    }
    if (!Found && HasWildcards(Path)) {
        // A pattern is looked up as one: its first match decides what the argument is.
        const size_t Last = Path.find_last_of(Fs.PathDelimiter());
        const AnsiString Folder = Last == AnsiString::npos ? AnsiString(".") : Path.substr(0, Last + 1);
        const AnsiString Mask = Last == AnsiString::npos ? Path : Path.substr(Last + 1);
        const AnsiString FullFolder = Fs.GetFullPathName(Folder);
        if (!HasWildcards(Folder) && !Mask.empty() && !FullFolder.empty()) Found = Fs.FindFirstFile(FullFolder, Mask);
    }
    if (!Found) return TPathKind::Missing;
    return Found->IsDirectory() ? TPathKind::Folder : TPathKind::File;
}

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
