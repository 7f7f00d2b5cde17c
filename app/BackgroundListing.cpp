#include "BackgroundListing.h"

#include "ListingRules.h"
#include "PathLines.h"
#include "platform/CodePage.h"
#include "platform/qt/Application.h"
#include "search/SearchFile.h"


namespace tv {

namespace {

using Clock = std::chrono::steady_clock;

// A batch goes to the GUI thread when it is this big, or when it has waited this long, so
// that a slow walk still shows its lines at once.
constexpr std::size_t BatchBytes = 64 * 1024;
constexpr auto BatchAge = std::chrono::milliseconds(20);
// The walk waits while this much is queued: a walk faster than the editor must not hold
// the whole listing twice.
constexpr std::size_t QueueLimit = 4 * 1024 * 1024;
// How long one hand-over may keep the GUI thread before input and painting get their turn.
constexpr auto DeliveryBudget = std::chrono::milliseconds(20);

} // namespace

TBackgroundListing::TBackgroundListing(IFileSystem& Fs, TEntryFilter Filter, TLineSink Sink, QObject* Parent)
    : QObject(Parent), FFs(Fs), FFilter(std::move(Filter)), FSink(std::move(Sink)) {}

TBackgroundListing::~TBackgroundListing() { JoinWorker(); }

bool TBackgroundListing::Start(std::vector<TListingStep> Steps, bool Relative, std::function<void()> Then) {
    TListingOptions Options;
    Options.Relative = Relative;
    Options.Filter = FFilter;
    return Start(std::move(Steps), std::move(Options), std::move(Then));
}

bool TBackgroundListing::Start(std::vector<TListingStep> Steps, TListingOptions Options, std::function<void()> Then) {
    if (FRunning) return false;
    // A stopped walk may still be finishing its last entry.
    JoinWorker();
    FRunning = true;
    FPaused = false;
    FThen = std::move(Then);
    FLinesListed = 0;
    FBytesTaken = 0;
    FExpectedBytes = 0;
    FCurrent = TBatch();
    FNext = 0;
    FStop = false;
    FWakePosted = false;
    {
        std::lock_guard Lock(FMutex);
        FQueue.clear();
        FQueuedBytes = 0;
        FDone = false;
        FError = nullptr;
        FFolder.clear();
        FUnreadable = 0;
        FFirstUnreadable.clear();
    }
    emit started();
    FWorker = std::thread([this, Steps = std::move(Steps), Options = std::move(Options)]() mutable {
        Run(std::move(Steps), Options);
    });
    return true;
}

void TBackgroundListing::Run(std::vector<TListingStep> Steps, const TListingOptions& Options) {
    const bool Relative = Options.Relative;
    TBatch Batch;
    auto LastPush = Clock::now();
    // The size of the whole listing is guessed from the folders listed so far against all
    // that the walk found, so that the editor can make room for it once.
    std::int64_t Listed = 0, ListedBeforeStep = 0;
    auto Add = [&](std::string_view Line) {
        Listed += static_cast<std::int64_t>(Line.size()) + 1;
        Batch.Bytes.append(Line);
        Batch.Ends.push_back(Batch.Bytes.size());
        // The clock is read now and then only; a line costs less than reading it.
        return Batch.Bytes.size() >= BatchBytes || ((Batch.Ends.size() & 63) == 0 && Clock::now() - LastPush >= BatchAge);
    };
    auto PushNow = [&](const AnsiString& Folder) {
        Push(Batch, Folder);
        LastPush = Clock::now();
    };
    try {
        TFoundLineFormer Former(FFs, Options.Filter);
        TFolderPruning Pruning(Options, FFs);
        AnsiString LongLine;
        const char Delimiter = FFs.PathDelimiter();
        const TCodePage CodePage = FFs.CodePage();
        // Each folder is listed as soon as the walk has read it. A recursive search lists
        // the folders in the order the walk found them, each as the walk read it, which is
        // the order in which the walk reads them: so the lines are the same, and the first
        // of them come while the walk goes on instead of after it.
        TSearchDir Walk(nullptr, FFs);
        // The path of each folder the walk offered, by report number, until it is read.
        std::vector<AnsiString> Offered;
        std::int64_t FoldersRead = 0;
        AnsiString Directory;
        Walk.SetOnFind([&](TObject*, AnsiString Name, const TSearchFileData&, bool& IgnoreSubDir, bool& Continue) {
            // The searched folder comes first; a pruned subfolder is never opened.
            if (Offered.empty()) Pruning.Start(Name);
            else if (Pruning.Active() && !Pruning.Enters(Name)) IgnoreSubDir = true;
            Offered.push_back(std::move(Name));
            if (FStop) Continue = false;
        });
        Walk.SetOnFolderRead([&](std::size_t Report, const TFolderEntries& Entries, bool Readable) {
            // The walk calls no handler for a folder without subfolders: a stop must end it
            // here, or it would read every folder still queued.
            if (FStop) Abort();
            if (Report >= Offered.size()) return;
            AnsiString Folder = std::move(Offered[Report]);
            {
                std::lock_guard Lock(FMutex);
                FFolder = Folder;
            }
            // The first few folders say too little to go by.
            if (++FoldersRead * 64 >= static_cast<std::int64_t>(Offered.size()) && FoldersRead > 1)
                FExpectedBytes = ListedBeforeStep + (Listed - ListedBeforeStep) * static_cast<std::int64_t>(Offered.size()) / (FoldersRead - 1);
            if (!Readable) CountUnreadable(Folder);
            if (!Readable || Folder.empty()) return;
            AnsiString Dir = Folder;
            if (!IsLastChar(CodePage, Dir, Delimiter)) Dir += Delimiter;
            AnsiString Name;
            for (std::size_t I = 0; I < Entries.Count(); ++I) {
                if (FStop) Abort();
                Name.assign(Dir).append(Entries.Name(I));
                const bool IsDirectory = Entries.IsDirectory(I);
                if (!Former.Accepts(Name, IsDirectory) || Pruning.Excluded(Name)) continue;
                std::string_view Line = Former.LineOf(Name, Directory, Relative);
                if (Options.Long) {
                    LongLine.assign(Line);
                    AppendLongFields(LongLine, FFs, Walk.FolderBeingRead()->Metadata(Entries.Name(I).data(), IsDirectory), IsDirectory);
                    Line = LongLine;
                }
                if (Add(Line)) PushNow(Folder);
            }
        });
        for (const TListingStep& Step : Steps) {
            if (FStop) break;
            const TPathKind Kind = Step.Kind == TListingStep::TKind::Folder ? TPathKind::Folder : LookUpPath(FFs, Step.Path);
            if (Kind == TPathKind::Folder) {
                {
                    std::lock_guard Lock(FMutex);
                    FLastDirectory = Step.Path;
                    FFolder = Step.Path;
                }
                ListedBeforeStep = Listed;
                FoldersRead = 0;
                Offered.clear();
                Directory = Step.Path;
                Walk.SetBaseDir(Step.Path);
                Walk.Search();
            } else if (Kind == TPathKind::File && Former.Accepts(Step.Path, false) && !Pruning.Excluded(Step.Path)) {
                const bool Typed = Step.Kind == TListingStep::TKind::Argument;
                AnsiString Line = Typed ? Step.Path : DroppedFileLine(Step.Path, Relative, FFs.PathDelimiter());
                if (Options.Long) AppendLongFields(Line, FFs, LookUpEntry(FFs, Step.Path), false);
                Add(Line);
            }
            // What one step found is shown before the next one is looked up.
            PushNow(AnsiString());
        }
    } catch (...) {
        std::lock_guard Lock(FMutex);
        FError = std::current_exception();
    }
    {
        std::lock_guard Lock(FMutex);
        FDone = true;
    }
    Wake();
}

void TBackgroundListing::Push(TBatch& Batch, const AnsiString& Folder) {
    if (Batch.Ends.empty()) return;
    std::unique_lock Lock(FMutex);
    FSpace.wait(Lock, [this] { return FStop || FQueuedBytes < QueueLimit; });
    if (!Folder.empty()) FFolder = Folder;
    if (!FStop) {
        FQueuedBytes += Batch.Bytes.size();
        FQueue.push_back(std::move(Batch));
    }
    Lock.unlock();
    Batch = TBatch();
    Batch.Bytes.reserve(BatchBytes + 4096);
    Wake();
}

// One wake-up at a time is waiting in the GUI thread's queue; the hand-over takes all
// that has come since.
void TBackgroundListing::Wake() {
    if (FWakePosted.exchange(true)) return;
    QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void TBackgroundListing::Deliver() {
    FWakePosted = false;
    if (!FRunning || FPaused) return;
    try {
        bool Emptied = false;
        if (OnHandOver) OnHandOver(true);
        try {
            Emptied = HandOver(Clock::now() + DeliveryBudget);
        } catch (...) {
            if (OnHandOver) OnHandOver(false);
            throw;
        }
        if (OnHandOver) OnHandOver(false);
        if (!Emptied) {
            FDeliverLater.Request(this);
            return;
        }
        std::exception_ptr Error;
        {
            std::lock_guard Lock(FMutex);
            if (!FDone || !FQueue.empty()) return;
            Error = FError;
        }
        if (Error) std::rethrow_exception(Error);
        Finish(true);
    } catch (...) {
        // The editor full, or the walk failed: the listing ends where it stands.
        if (FRunning) Finish(false);
        Application().HandleException();
    }
}

// Hands over queued lines until the queue is empty (true) or the deadline has passed.
bool TBackgroundListing::HandOver(const Clock::time_point& Deadline) {
    for (;;) {
        if (FNext == FCurrent.Ends.size()) {
            std::lock_guard Lock(FMutex);
            if (FQueue.empty()) return true;
            FCurrent = std::move(FQueue.front());
            FQueue.pop_front();
            FQueuedBytes -= FCurrent.Bytes.size();
            FBytesTaken += static_cast<std::int64_t>(FCurrent.Bytes.size() + FCurrent.Ends.size());
            FNext = 0;
            FSpace.notify_one();
        }
        while (FNext < FCurrent.Ends.size()) {
            const std::size_t Begin = FNext == 0 ? 0 : FCurrent.Ends[FNext - 1];
            FSink(std::string_view(FCurrent.Bytes).substr(Begin, FCurrent.Ends[FNext] - Begin));
            ++FNext;
            ++FLinesListed;
            if ((FNext & 255) == 0 && Clock::now() >= Deadline) return false;
        }
    }
}

void TBackgroundListing::SetPaused(bool Value) {
    if (FPaused == Value) return;
    FPaused = Value;
    if (!FPaused && FRunning) FDeliverLater.Request(this);
}

void TBackgroundListing::Stop() {
    if (FRunning) Finish(false);
}

void TBackgroundListing::RequestStop() {
    {
        std::lock_guard Lock(FMutex);
        FStop = true;
    }
    FSpace.notify_all();
}

void TBackgroundListing::JoinWorker() {
    RequestStop();
    if (FWorker.joinable()) FWorker.join();
}

// A stopped walk is not waited for: it may stand in a slow read, and the window is idle
// at once. It ends at its next entry or folder and is joined before the next listing.
void TBackgroundListing::Finish(bool Completed) {
    if (Completed)
        JoinWorker();
    else
        RequestStop();
    {
        std::lock_guard Lock(FMutex);
        FQueue.clear();
        FQueuedBytes = 0;
        FFolder.clear();
    }
    FCurrent = TBatch();
    FNext = 0;
    FRunning = false;
    FPaused = false;
    std::function<void()> Then = std::move(FThen);
    FThen = nullptr;
    emit finished();
    if (Completed && Then) Then();
}

std::int64_t TBackgroundListing::BytesToCome() const { return std::max<std::int64_t>(0, FExpectedBytes - FBytesTaken); }

AnsiString TBackgroundListing::Folder() const {
    std::lock_guard Lock(FMutex);
    return FFolder;
}

void TBackgroundListing::CountUnreadable(const AnsiString& Folder) {
    std::lock_guard Lock(FMutex);
    if (FUnreadable++ == 0) FFirstUnreadable = Folder;
}

int TBackgroundListing::UnreadableFolders() const {
    std::lock_guard Lock(FMutex);
    return FUnreadable;
}

AnsiString TBackgroundListing::FirstUnreadableFolder() const {
    std::lock_guard Lock(FMutex);
    return FFirstUnreadable;
}

AnsiString TBackgroundListing::LastDirectory() const {
    std::lock_guard Lock(FMutex);
    return FLastDirectory;
}

} // namespace tv
