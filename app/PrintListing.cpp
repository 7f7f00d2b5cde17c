#include "PrintListing.h"

#include "ListingRules.h"
#include "PathLines.h"
#include "SortedStringList.h"
#include "platform/PosixFileSystem.h"
#include "search/SearchFile.h"

#include <cerrno>
#include <cstring>
#include <set>

namespace tv {

namespace {

void Diagnose(const AnsiString& Path, int Error) {
    std::fprintf(stderr, "torvane: %s: %s\n", Path.c_str(), std::strerror(Error));
}

// Why a path argument was not found, in the system's words.
int MissingReason(IFileSystem& Fs, const AnsiString& Path) {
    errno = 0;
    if (!Fs.GetFileAttributes(Path) && errno != 0) return errno;
    return ENOENT;
}

// Reports each folder that a search could not read, once: the walk that collects the
// folders and the listing of each may both meet it.
class TFolderErrorReport {
public:
    TFolderErrorReport(IFileSystem& Fs, bool& Reported) : FPosix(dynamic_cast<TPosixFileSystem*>(&Fs)) {
        if (!FPosix) return;
        FPosix->SetOnFolderError([this, &Reported, Delimiter = Fs.PathDelimiter()](const AnsiString& Folder, int Error) {
            AnsiString Path = Folder;
            while (Path.size() > 1 && Path.back() == Delimiter) Path.pop_back();
            if (!FSeen.insert(Path).second) return;
            Diagnose(Path, Error);
            Reported = true;
        });
    }
    ~TFolderErrorReport() {
        if (FPosix) FPosix->SetOnFolderError(nullptr);
    }
    TFolderErrorReport(const TFolderErrorReport&) = delete;
    TFolderErrorReport& operator=(const TFolderErrorReport&) = delete;

private:
    TPosixFileSystem* FPosix;
    std::set<AnsiString> FSeen;
};

} // namespace

int PrintListing(const TCommandLine& Options, IFileSystem& Fs, std::FILE* Out) {
    const char Terminator = Options.Null ? '\0' : '\n';
    bool Diagnosed = false;
    // Unsorted lines go straight out. For a sort the text is gathered as the editor would
    // hold it and split into the editor's lines; NUL-ended paths are sorted whole, since
    // keeping a name with a line break in one piece is what they are for.
    AnsiString Gathered;
    auto Emit = [&](std::string_view Line) {
        if (!Options.Sort) {
            std::fwrite(Line.data(), 1, Line.size(), Out);
            std::fputc(Terminator, Out);
        } else {
            Gathered += Line;
            Gathered += Terminator;
        }
    };
    const TListingOptions Listing = ListingOptionsOf(Options);
    TFoundLineFormer Former(Fs, Listing.Filter);
    TFolderPruning Pruning(Listing, Fs);
    AnsiString LongLine;
    auto EmitEntry = [&](std::string_view Line, const std::optional<TFindMetadata>& Metadata, bool IsDirectory) {
        if (!Listing.Long) return Emit(Line);
        LongLine.assign(Line);
        AppendLongFields(LongLine, Fs, Metadata, IsDirectory);
        Emit(LongLine);
    };
    TSearchFile Search(nullptr, Fs);
    Search.SetRecursive(true);
    Search.SetOnFind([&](TObject*, AnsiString Name, const TSearchFileData& Data, bool&) {
        if (!Former.AcceptsAll() && !Former.Accepts(Name, Data.IsDirectory())) return;
        if (Pruning.Excluded(Name)) return;
        const std::string_view Line = Former.LineOf(Name, Search.Directory(), Listing.Relative);
        if (!Listing.Long) return Emit(Line);
        TFindMetadata Metadata;
        Metadata.Size = static_cast<std::uint64_t>(Data.Size());
        Metadata.LastWriteTime = Data.LastWriteStamp();
        EmitEntry(Line, Metadata, Data.IsDirectory());
    });
    // The walk offers the searched folder first, then each subfolder before it reads it.
    bool Base = true;
    if (Pruning.Active())
        Search.SetOnFindDir([&](TObject*, const AnsiString& Name, const TSearchFileData&, bool& Skip, bool& IgnoreSubDir) {
            if (Base) Pruning.Start(Name);
            else if (!Pruning.Enters(Name)) Skip = IgnoreSubDir = true;
            Base = false;
        });
    ForEachArgument(
        Fs, Options.Paths,
        [&](const AnsiString& Folder) {
            TFolderErrorReport Report(Fs, Diagnosed);
            Base = true;
            Search.SetDirectory(Folder);
            Search.Search();
        },
        [&](const AnsiString& File) {
            if (!Former.Accepts(File, false) || Pruning.Excluded(File)) return;
            EmitEntry(File, Listing.Long ? LookUpEntry(Fs, File) : std::nullopt, false);
        },
        [&](const AnsiString& Missing) {
            Diagnose(Missing, MissingReason(Fs, Missing));
            Diagnosed = true;
        });
    if (Options.Sort) WriteSortedLines(Gathered, Terminator, TCollation::User(), Out);
    if (std::fflush(Out) != 0 || std::ferror(Out)) {
        std::fprintf(stderr, "torvane: cannot write the list: %s\n", std::strerror(errno));
        return 1;
    }
    return Diagnosed ? 1 : 0;
}

} // namespace tv
