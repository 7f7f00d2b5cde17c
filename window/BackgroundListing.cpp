#include "BackgroundListing.h"

#include "widgets/Application.h"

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
    : QObject(Parent), FFs(Fs), FFilter(std::move(Filter)), FSink(std::move(Sink)), FEngine(Fs) {}

TBackgroundListing::~TBackgroundListing() { JoinWorker(); }

bool TBackgroundListing::Start(std::vector<TListingStep> Steps, bool Relative, std::function<void()> Then) {
    return Start(std::move(Steps), TListingOptions{.Relative = Relative, .Filter = FFilter}, std::move(Then));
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

// Gathers the engine's lines into batches for the GUI thread, and guesses the size of the
// whole listing from the folders listed so far against all that the walk found, so that the
// editor can make room for it once.
// It also counts the folders that could not be read, for the status bar; a missing step was
// looked up by the user's own hand and needs no such word.
class TBackgroundListing::TBatchSink final : public IListingSink, public IFolderErrorSink {
public:
    explicit TBatchSink(TBackgroundListing& Owner) : FOwner(Owner) {}

    void Line(std::string_view Text) override {
        FListed += static_cast<std::int64_t>(Text.size()) + 1;
        FBatch.Bytes.append(Text);
        FBatch.Ends.push_back(FBatch.Bytes.size());
        // The clock is read now and then only; a line costs less than reading it.
        if (FBatch.Bytes.size() >= BatchBytes || ((FBatch.Ends.size() & 63) == 0 && Clock::now() - FLastPush >= BatchAge))
            PushNow(FFolder);
    }
    void SearchStarted(const AnsiString& Folder) override {
        {
            std::lock_guard Lock(FOwner.FMutex);
            FOwner.FFolder = Folder;
        }
        FListedBeforeStep = FListed;
    }
    void FolderListing(const AnsiString& Folder, std::size_t Listed, std::size_t Found) override {
        FFolder = Folder;
        {
            std::lock_guard Lock(FOwner.FMutex);
            FOwner.FFolder = Folder;
        }
        // The first few folders say too little to go by.
        const auto Read = static_cast<std::int64_t>(Listed), Known = static_cast<std::int64_t>(Found);
        if (Read * 64 >= Known && Read > 1)
            FOwner.FExpectedBytes = FListedBeforeStep + (FListed - FListedBeforeStep) * Known / (Read - 1);
    }
    // What one step found is shown before the next one is looked up.
    void StepDone() override { PushNow(AnsiString()); }
    void Missing(const AnsiString&, int) override {}
    void Unreadable(const AnsiString& Path, int) override {
        std::lock_guard Lock(FOwner.FMutex);
        if (FOwner.FUnreadable++ == 0) FOwner.FFirstUnreadable = Path;
    }

private:
    void PushNow(const AnsiString& Folder) {
        FOwner.Push(FBatch, Folder);
        FLastPush = Clock::now();
    }

    TBackgroundListing& FOwner;
    TBatch FBatch;
    Clock::time_point FLastPush = Clock::now();
    AnsiString FFolder;
    std::int64_t FListed = 0, FListedBeforeStep = 0;
};

void TBackgroundListing::Run(std::vector<TListingStep> Steps, const TListingOptions& Options) {
    try {
        TBatchSink Sink(*this);
        TListingOptions WithThreads = Options;
        WithThreads.Threads = FReadThreads;
        FEngine.Run(Steps, WithThreads, FStop, Sink, &Sink);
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

int TBackgroundListing::UnreadableFolders() const {
    std::lock_guard Lock(FMutex);
    return FUnreadable;
}

AnsiString TBackgroundListing::FirstUnreadableFolder() const {
    std::lock_guard Lock(FMutex);
    return FFirstUnreadable;
}

AnsiString TBackgroundListing::Folder() const {
    std::lock_guard Lock(FMutex);
    return FFolder;
}

} // namespace tv
