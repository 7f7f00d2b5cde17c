#include "PrintListing.h"

#include "listing/PathLines.h"
#include "listing/SortedStringList.h"
#include "fs/PosixFileSystem.h"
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
    // Unsorted lines go straight out. For a sort they are gathered and sorted as written:
    // a CR in a name is part of its line here, though the window's editor would break there.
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
    TFoundLineFormer Former(Fs, Options.Filter);
    TSearchFile Search(nullptr, Fs);
    Search.SetRecursive(true);
    Search.SetOnFind([&](TObject*, AnsiString Name, const TSearchFileData& Data, bool&) {
        if (Former.AcceptsAll() || Former.Accepts(Name, Data.IsDirectory())) Emit(Former.LineOf(Name, Search.Directory(), Options.Relative));
    });
    ForEachArgument(
        Fs, Options.Paths,
        [&](const AnsiString& Folder) {
            TFolderErrorReport Report(Fs, Diagnosed);
            Search.SetDirectory(Folder);
            Search.Search();
        },
        [&](const AnsiString& File) {
            if (Former.Accepts(File, false)) Emit(File);
        },
        [&](const AnsiString& Missing) {
            Diagnose(Missing, MissingReason(Fs, Missing));
            Diagnosed = true;
        });
    if (Options.Sort) WriteSortedRecords(Gathered, Terminator, TCollation::User(), Out);
    if (std::fflush(Out) != 0 || std::ferror(Out)) {
        std::fprintf(stderr, "torvane: cannot write the list: %s\n", std::strerror(errno));
        return 1;
    }
    return Diagnosed ? 1 : 0;
}

} // namespace tv
