#include "ListingEngine.h"

#include "listing/ListingRules.h"
#include "fs/CodePage.h"
#include "search/SearchFile.h"

#include <cerrno>
#include <optional>
#include <set>

namespace tv {

namespace {

// Why a path that the user named was not found, in the system's words.
int MissingReason(IFileSystem& Fs, const AnsiString& Path) {
    errno = 0;
    if (!Fs.GetFileAttributes(Path) && errno != 0) return errno;
    return ENOENT;
}

// A trail byte of a double-byte character may have the delimiter's value.
AnsiString WithoutTrailing(AnsiString Path, TCodePage CodePage, char Delimiter) {
    while (!Path.empty() && IsLastChar(CodePage, Path, Delimiter)) Path.pop_back();
    return Path;
}

// Passes the folders that one search could not read to the error sink while it lives, each
// once (the walk and a listing that reads a folder again may both meet it), and under the
// path the user typed: the walk works on the expanded path, the user knows the typed one.
class TUnreadableFolders {
public:
    TUnreadableFolders(IFileSystem& Fs, IFolderErrorSink& Errors, const AnsiString& Typed)
        : FFs(Fs), FErrors(Errors), FTyped(Typed), FDelimiter(Fs.PathDelimiter()) {
        FFs.SetOnFolderError([this](const AnsiString& Folder, int Error) { Report(Folder, Error); });
    }
    ~TUnreadableFolders() { FFs.SetOnFolderError(nullptr); }
    TUnreadableFolders(const TUnreadableFolders&) = delete;
    TUnreadableFolders& operator=(const TUnreadableFolders&) = delete;

private:
    void Report(const AnsiString& Folder, int Error) {
        AnsiString Key = WithoutTrailing(Folder, FFs.CodePage(), FDelimiter);
        if (Key.empty()) Key.push_back(FDelimiter);
        if (!FSeen.insert(Key).second) return;
        FErrors.Unreadable(AsTyped(Key), Error);
    }

    AnsiString AsTyped(const AnsiString& Folder) {
        // Expanded as the walk expanded it, and only once a folder fails.
        if (!FBase) FBase = WithoutTrailing(FFs.GetFullPathName(FTyped), FFs.CodePage(), FDelimiter);
        const AnsiString& Base = *FBase;
        const bool Below = Folder.compare(0, Base.size(), Base) == 0 &&
                           (Folder.size() == Base.size() || Folder[Base.size()] == FDelimiter);
        if (!Below) return Folder;
        const std::string_view Rest = std::string_view(Folder).substr(Base.size());
        if (Rest.find_first_not_of(FDelimiter) == std::string_view::npos) return FTyped;
        AnsiString Path = WithoutTrailing(FTyped, FFs.CodePage(), FDelimiter);
        // The root typed as the delimiter alone: the rest begins with it.
        return Path.append(Rest);
    }

    IFileSystem& FFs;
    IFolderErrorSink& FErrors;
    const AnsiString FTyped;
    const char FDelimiter;
    std::optional<AnsiString> FBase;
    std::set<AnsiString> FSeen;
};

class TDetach {
public:
    explicit TDetach(TSearchFile& Search) : FSearch(Search) {}
    ~TDetach() {
        FSearch.SetOnFindPath(nullptr);
        FSearch.SetOnListFolder(nullptr);
        FSearch.SetOnFolderWait(nullptr);
        FSearch.SetOnFindDir(nullptr);
        FSearch.SetStopFlag(nullptr);
    }
    TDetach(const TDetach&) = delete;
    TDetach& operator=(const TDetach&) = delete;

private:
    TSearchFile& FSearch;
};

} // namespace

TListingEngine::TListingEngine(IFileSystem& Fs) : FFs(Fs), FSearch(std::make_unique<TSearchFile>(nullptr, Fs)) {
    FSearch->SetName("FolderSearch");
    FSearch->SetRecursive(true);
    FSearch->SetListAsRead(true);
}

TListingEngine::~TListingEngine() = default;

bool TListingEngine::Run(const std::vector<TListingStep>& Steps, const TListingOptions& Options,
                         const TStopToken& Stop, IListingSink& Sink, IFolderErrorSink* Errors) {
    auto Stopped = [&Stop] { return Stop.load(std::memory_order_relaxed); };
    TFoundLineFormer Former(FFs, Options.Filter);
    TFolderPruning Pruning(Options, FFs);
    AnsiString LongLine;
    // The line as formed, or with its size and time fields when they are asked for; only
    // then is the entry looked at.
    auto Give = [&](std::string_view Line, auto&& Metadata, auto&& IsDirectory) {
        if (!Options.Long) return Sink.Line(Line);
        LongLine.assign(Line);
        AppendLongFields(LongLine, FFs, Metadata(), IsDirectory());
        Sink.Line(LongLine);
    };
    TSearchFile& Search = *FSearch;
    Search.SetReadThreads(Options.Threads);
    // A stop also ends a wait for a folder that a helper thread reads.
    Search.SetStopFlag(&Stop);
    // The handlers hold this call's locals.
    const TDetach Detach(Search);
    Search.SetOnFindPath([&](const AnsiString& Name, const TSearchFileData& Data, bool& Continue) {
        if (Stopped()) {
            Continue = false;
            return;
        }
        if (!Former.AcceptsAll() && !Former.Accepts(Name, Data.IsDirectory())) return;
        if (Pruning.Excluded(Name)) return;
        Give(Former.LineOf(Name, Search.Directory(), Options.Relative), [&Data] {
            TFindMetadata Metadata;
            Metadata.Size = static_cast<std::uint64_t>(Data.Size());
            Metadata.LastWriteTime = Data.LastWriteStamp();
            return std::optional<TFindMetadata>(Metadata);
        }, [&Data] { return Data.IsDirectory(); });
    });
    // The walk offers the searched folder first, then each subfolder before it opens it: a
    // pruned one is never opened.
    bool Base = true;
    if (Pruning.Active())
        Search.SetOnFindDir([&](TObject*, const AnsiString& Name, const TSearchFileData&, bool& Skip, bool& IgnoreSubDir) {
            if (Base) Pruning.Start(Name);
            else if (!Pruning.Enters(Name)) Skip = IgnoreSubDir = true;
            Base = false;
        });
    // A folder without entries calls no OnFind: a stop must end the walk here too, or it
    // would read every folder still queued.
    Search.SetOnListFolder([&](const AnsiString& Folder, std::size_t Listed, std::size_t Found) {
        if (Stopped()) Abort();
        Sink.FolderListing(Folder, Listed, Found);
    });
    Search.SetOnFolderWait([&Sink](const AnsiString& Folder) { Sink.AwaitingFolder(Folder); });
    for (const TListingStep& Step : Steps) {
        if (Stopped()) break;
        const TPathKind Kind = Step.Kind == TListingStep::TKind::Folder ? TPathKind::Folder : LookUpPath(FFs, Step.Path);
        if (Kind == TPathKind::Folder) {
            Sink.SearchStarted(Step.Path);
            Search.SetDirectory(Step.Path);
            std::optional<TUnreadableFolders> Report;
            if (Errors) Report.emplace(FFs, *Errors, Step.Path);
            Base = true;
            Search.Search();
        } else if (Kind == TPathKind::File) {
            if (Former.Accepts(Step.Path, false) && !Pruning.Excluded(Step.Path)) {
                const bool Typed = Step.Kind == TListingStep::TKind::Argument;
                Give(Typed ? Step.Path : DroppedFileLine(Step.Path, Options.Relative, FFs.PathDelimiter(), FFs.CodePage()),
                     [&] { return LookUpEntry(FFs, Step.Path); }, [] { return false; });
            }
        } else if (Errors) {
            Errors->Missing(Step.Path, MissingReason(FFs, Step.Path));
        }
        Sink.StepDone();
    }
    return !Stopped();
}

} // namespace tv
