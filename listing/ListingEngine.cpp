#include "ListingEngine.h"

#include "listing/ListingRules.h"
#include "fs/CodePage.h"
#include "search/SearchFile.h"
#include "search/Walker.h"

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

    void Loop(const AnsiString& Folder) { FErrors.Loop(AsTyped(Folder)); }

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

// The entry behind a line, looked at once and only when asked.
template <class TMetadataOf>
class TLazyEntry final : public IListedEntry {
public:
    TLazyEntry(TMetadataOf& MetadataOf, bool IsDirectory) : FMetadataOf(MetadataOf), FIsDirectory(IsDirectory) {}
    bool IsDirectory() override { return FIsDirectory; }
    const std::optional<TFindMetadata>& Metadata() override {
        if (!FLooked) FMetadata = FMetadataOf();
        FLooked = true;
        return FMetadata;
    }

private:
    TMetadataOf& FMetadataOf;
    const bool FIsDirectory;
    bool FLooked = false;
    std::optional<TFindMetadata> FMetadata;
};

// Gives the sink a line as formed, or with its size and time fields when they are asked for,
// if the entry is within the limits; only for those is the entry looked at.
class TLineGiver {
public:
    TLineGiver(IFileSystem& Fs, const TListingOptions& Options, IListingSink& Sink)
        : FFs(Fs), FOptions(Options), FPlain(!Options.Long && !Options.WithEntries && Options.Limits.Empty()),
          FSink(Sink) {}

    template <class TMetadata>
    void Give(std::string_view Line, TMetadata&& Metadata, bool IsDirectory) {
        if (FPlain) return FSink.Line(Line);
        TLazyEntry Entry(Metadata, IsDirectory);
        const TEntryLimits& Limits = FOptions.Limits;
        // A size limit passes no folder, whatever its metadata.
        if (!Limits.Empty() &&
            !Limits.Accepts(IsDirectory, Limits.SizeLimited() && IsDirectory ? std::nullopt : Entry.Metadata()))
            return;
        if (FOptions.Long) {
            FLine.assign(Line);
            AppendLongFields(FLine, FFs, Entry.Metadata(), IsDirectory);
            Line = FLine;
        }
        if (FOptions.WithEntries) FSink.Entry(Line, Entry);
        else FSink.Line(Line);
    }

private:
    IFileSystem& FFs;
    const TListingOptions& FOptions;
    const bool FPlain;
    IListingSink& FSink;
    AnsiString FLine;
};

// What every step of one run shares.
struct TRunParts {
    IFileSystem& Fs;
    const TListingOptions& Options;
    const TStopToken& Stop;
    IListingSink& Sink;
    TLineGiver& Lines;
    TFoundLineFormer& Former;
    TFolderPruning& Pruning;
};

// Lists each entry of one step as the walk meets it, straight from the walk to the sink. The
// folder's own record is kept for the sink's FolderListing: a folder without entries, or one
// that could not be read, gives no entry, yet the listing says it came to it.
class TStepVisitor final : public IWalkVisitor {
public:
    TStepVisitor(const TRunParts& Run, const AnsiString& Searched, TUnreadableFolders* Errors)
        : FRun(Run), FSearched(Searched), FErrors(Errors) {}

    // The starting folder is offered first, before its read.
    void Start(const AnsiString& Base) {
        if (FRun.Pruning.Active()) FRun.Pruning.Start(Base);
        FFound = 1;
    }

    void Awaiting(const AnsiString& Folder) override { FRun.Sink.AwaitingFolder(Folder); }

    TWalkAnswer Folder(const TWalkFolder& Folder) override {
        // A folder without entries gives no line: a stop must end the walk here too, or it
        // would read every folder still queued.
        if (Stopped()) return TWalkAnswer::Stop;
        FRun.Sink.FolderListing(Folder.Path, ++FListed, FFound);
        return TWalkAnswer::Continue;
    }

    TWalkAnswer Entry(const TWalkEntry& Entry) override {
        if (Stopped()) return TWalkAnswer::Stop;
        const bool isDirectory = Entry.IsDirectory;
        const AnsiString& path = Entry.Path;
        TFoundLineFormer& former = FRun.Former;
        if ((former.AcceptsAll() || former.Accepts(path, isDirectory)) && !FRun.Pruning.Excluded(path)) {
            FRun.Lines.Give(former.LineOf(path, FSearched, FRun.Options.Relative), [&Entry, isDirectory] {
                // A link is described as itself; of the attributes a line tells only these.
                TFindMetadata metadata = Entry.Handle.Metadata();
                metadata.Attributes = (isDirectory ? std::uint32_t{faDirectory} : 0u) | (metadata.Attributes & faSymLink);
                return std::optional<TFindMetadata>(metadata);
            }, isDirectory);
        }
        if (Entry.Error == ELOOP && FErrors) FErrors->Loop(path);
        if (!Entry.Enters) return TWalkAnswer::Continue;
        // A pruned folder is never opened.
        if (FRun.Pruning.Active() && !FRun.Pruning.Enters(path)) return TWalkAnswer::Prune;
        ++FFound;
        return TWalkAnswer::Continue;
    }

private:
    bool Stopped() const { return FRun.Stop.load(std::memory_order_relaxed); }

    const TRunParts& FRun;
    const AnsiString& FSearched;
    TUnreadableFolders* FErrors;
    std::size_t FListed = 0;
    std::size_t FFound = 0;
};

// One folder step: the walk hands each folder it reads straight to the step's visitor. A
// folder that vanished before its step came is no folder to walk.
void WalkStep(const TRunParts& Run, const AnsiString& Folder, TUnreadableFolders* Errors) {
    const AnsiString Base = Run.Fs.GetFullPathName(Folder);
    if (Base.empty() || !Run.Fs.GetFileAttributes(Base)) return;
    TStepVisitor Visitor(Run, Folder, Errors);
    Visitor.Start(Base);
    TWalker Walker(Run.Fs, Visitor);
    Walker.SetReadThreads(Run.Options.Threads);
    Walker.SetOneFileSystem(Run.Options.OneFileSystem);
    Walker.SetFollowLinks(Run.Options.FollowLinks);
    // Entries that a name pattern passes over are never looked at: only then would reading
    // every entry's metadata with its folder cost more than it saves.
    const TListingOptions& Options = Run.Options;
    Walker.SetEntryMetadata((Options.EntryMetadata || Options.Long || !Options.Limits.Empty()) &&
                            !Options.Filter.NamePattern);
    Walker.SetStopToken(&Run.Stop);
    Walker.Walk(Base);
}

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
    TLineGiver Lines(FFs, Options, Sink);
    const TRunParts Parts{FFs, Options, Stop, Sink, Lines, Former, Pruning};
    for (const TListingStep& Step : Steps) {
        if (Stopped()) break;
        const TPathKind Kind = Step.Kind == TListingStep::TKind::Folder ? TPathKind::Folder : LookUpPath(FFs, Step.Path);
        if (Kind == TPathKind::Folder) {
            Sink.SearchStarted(Step.Path);
            FSearch->SetDirectory(Step.Path);
            std::optional<TUnreadableFolders> Report;
            if (Errors) Report.emplace(FFs, *Errors, Step.Path);
            WalkStep(Parts, Step.Path, Report ? &*Report : nullptr);
        } else if (Kind == TPathKind::File) {
            if (Former.Accepts(Step.Path, false) && !Pruning.Excluded(Step.Path)) {
                const bool Typed = Step.Kind == TListingStep::TKind::Argument;
                Lines.Give(Typed ? Step.Path : DroppedFileLine(Step.Path, Options.Relative, FFs.PathDelimiter(), FFs.CodePage()),
                           [&] { return LookUpEntry(FFs, Step.Path); }, false);
            }
        } else if (Errors) {
            Errors->Missing(Step.Path, MissingReason(FFs, Step.Path));
        }
        Sink.StepDone();
    }
    return !Stopped();
}

} // namespace tv
