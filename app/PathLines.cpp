/*
 * Turns found entries and dropped files into list lines, and sorts arguments into folders, files
 * and missing paths. For a relative line, Line gets the directory's full path with a closing
 * delimiter from RelativePattern, and FoundEntryLine cuts that text out of the name.
 * ForEachArgument classifies each argument through LookUpPath, then calls the matching callback.
 */
#include "PathLines.h"

namespace tv {

AnsiString RelativePattern(IFileSystem& Fs, const AnsiString& Directory) {
    AnsiString Pattern = Fs.GetFullPathName(Directory);
    if (Pattern.empty()) Pattern = Directory;
    // "/data" becomes "/data/", while the root "/" stays as it is; a doubled delimiter would match
    // no name.
    if (Pattern.empty() || Pattern.back() != Fs.PathDelimiter()) Pattern.push_back(Fs.PathDelimiter());
    return Pattern;
}

AnsiString TFoundLineFormer::Line(const AnsiString& Name, const AnsiString& Directory, bool Relative) {
    if (!Relative) return Name;
    // The pattern is kept until Directory changes, so a run of entries from one search resolves
    // the full path once. FKnown makes the first call build it even if Directory equals the
    // initial FDirectory.
    if (!FKnown || Directory != FDirectory) {
        FPattern = RelativePattern(FFs, Directory);
        FDirectory = Directory;
        FKnown = true;
    }
    return FoundEntryLine(Name, true, FPattern);
}

AnsiString FoundEntryLine(const AnsiString& Name, bool Relative, const AnsiString& Pattern) {
    if (!Relative) return Name;
    const size_t At = Name.find(Pattern);
    if (At == AnsiString::npos) return Name;
    AnsiString Line = Name;
    Line.erase(At, Pattern.size());
    return Line;
}

AnsiString DroppedFileLine(const AnsiString& Path, bool Relative, char Delimiter) {
    if (!Relative) return Path;
    const size_t Last = Path.find_last_of(Delimiter);
    // "/a/b.txt" gives "b.txt"; a path ending in the delimiter gives an empty line.
    return Last == AnsiString::npos ? Path : Path.substr(Last + 1);
}

namespace {

bool HasWildcards(const AnsiString& Text) { return Text.find_first_of("*?") != AnsiString::npos; }

} // namespace

TPathKind LookUpPath(IFileSystem& Fs, const AnsiString& Path) {
    // Also guards Path[0] below.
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
                     const std::function<void(const AnsiString&)>& OnFile) {
    for (const AnsiString& Arg : Args) {
        switch (LookUpPath(Fs, Arg)) {
        case TPathKind::Folder: OnFolder(Arg); break;
        case TPathKind::File: OnFile(Arg); break;
        case TPathKind::Missing: break;
        }
    }
}

} // namespace tv
