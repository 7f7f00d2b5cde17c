#include "BackgroundListing.h"

#include "search/SearchFile.h"
#include "widgets/Application.h"
#include "widgets/Translation.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>

namespace tv {

namespace {

using Clock = std::chrono::steady_clock;

// A batch goes to the GUI thread when it is this big, or when it has waited this long, so
// that a slow walk still shows its lines at once.
constexpr std::size_t BatchBytes = 64 * 1024;
constexpr auto BatchAge = std::chrono::milliseconds(20);
// How often the GUI thread takes the lines that a walk left for it before a folder read,
// which may not return for long: a found line reaches the window within about twice this.
constexpr auto ParkedLinesLook = std::chrono::milliseconds(25);
// The walk waits while this much is queued: a walk faster than the editor must not hold
// the whole listing twice.
constexpr std::size_t QueueLimit = 4 * 1024 * 1024;
// How long one hand-over may keep the GUI thread before input and painting get their turn.
constexpr auto DeliveryBudget = std::chrono::milliseconds(20);
// Lines between two looks at the clock, both in the walk's batches and in the hand-over.
constexpr unsigned LinesPerClockRead = 64;

} // namespace

// The thread holds its walk by a shared pointer of its own, so that a stopped walk, which
// may stand in a read that does not return for long (a hung network mount), needs nothing
// from the listing object or the window: once stopped, it no longer knows its owner.
struct TBackgroundListing::TWalk {
    TWalk(IFileSystem& Fs, TListingOptions Options, std::vector<TListingStep> Steps, TBackgroundListing* Owner)
        : Fs(Fs), Options(std::move(Options)), Steps(std::move(Steps)), Owner(Owner) {}

    // The thread's body: the walk, then the word that it is over.
    void Main();
    // The walk itself: lists the steps into batches for the GUI thread.
    void List();
    void Push(TBatch& Batch);
    // Has the owner's hand-over called, unless a call is waiting already. Needs Mutex.
    void WakeOwner();
    // GUI thread: the owner lets go of the walk; it ends at its next entry or folder.
    void RequestStop();
    bool Ended() const {
        std::lock_guard Lock(Mutex);
        return Done;
    }
    bool WaitUntilEnded(std::optional<TTimePoint> Until) {
        std::unique_lock Lock(Mutex);
        if (!Until) {
            Finished.wait(Lock, [this] { return Done; });
            return true;
        }
        return Finished.wait_until(Lock, *Until, [this] { return Done; });
    }

    IFileSystem& Fs;
    const TListingOptions Options;
    const std::vector<TListingStep> Steps;
    TStopToken StopRequested{false};
    std::atomic<std::int64_t> ExpectedBytes{0};
    mutable std::mutex Mutex;
    std::condition_variable Space;
    std::condition_variable Finished;
    // Guarded by Mutex.
    TBackgroundListing* Owner;
    // A wake-up is posted to the GUI thread, or it comes back to the queue by itself.
    bool WakePosted = false;
    std::deque<TBatch> Queue;
    std::size_t QueuedBytes = 0;
    // The lines that the walk had gathered when it came to a folder read: the GUI thread
    // queues them at its next look, unless the walk has taken them back by then.
    TBatch Parked;
    bool Done = false;
    std::exception_ptr Error;
    AnsiString Reading;
    AnsiString LastFolder;
    int Unreadable = 0;
    AnsiString FirstUnreadable;
};

// Walks that were stopped, with their threads. Nobody waits for one on the GUI thread: each
// is joined once it has ended, by the next listing that starts or the next listing object
// that goes, or by JoinStoppedWalks.
class TBackgroundListing::TStoppedWalks {
public:
    void Add(std::thread Thread, std::shared_ptr<TWalk> Walk) {
        std::lock_guard Lock(FMutex);
        FWalks.push_back({std::move(Thread), std::move(Walk)});
    }

    // Joins the walks that have ended; a walk that has ended has nothing left to do but
    // return, so the join does not wait for a read.
    void JoinEnded() {
        std::vector<std::thread> Ended;
        {
            std::lock_guard Lock(FMutex);
            for (auto It = FWalks.begin(); It != FWalks.end();) {
                if (It->Walk->Ended()) {
                    Ended.push_back(std::move(It->Thread));
                    It = FWalks.erase(It);
                } else {
                    ++It;
                }
            }
        }
        for (std::thread& Thread : Ended)
            if (Thread.joinable()) Thread.join();
    }

    bool JoinAll(std::optional<TTimePoint> Until) {
        for (;;) {
            TStopped Stopped;
            {
                std::lock_guard Lock(FMutex);
                if (FWalks.empty()) return true;
                Stopped = std::move(FWalks.back());
                FWalks.pop_back();
            }
            if (!Stopped.Walk->WaitUntilEnded(Until)) {
                Add(std::move(Stopped.Thread), std::move(Stopped.Walk));
                return false;
            }
            if (Stopped.Thread.joinable()) Stopped.Thread.join();
        }
    }

private:
    struct TStopped {
        std::thread Thread;
        std::shared_ptr<TWalk> Walk;
    };
    std::mutex FMutex;
    std::vector<TStopped> FWalks;
};

// Never destroyed: a walk blocked in a read may outlive every other object of the program,
// and its thread must not be destroyed unjoined.
TBackgroundListing::TStoppedWalks& TBackgroundListing::StoppedWalks() {
    static auto* Walks = new TStoppedWalks;
    return *Walks;
}

bool TBackgroundListing::JoinStoppedWalks() { return StoppedWalks().JoinAll(std::nullopt); }

bool TBackgroundListing::JoinStoppedWalks(TTimePoint Until) { return StoppedWalks().JoinAll(Until); }

TBackgroundListing::TBackgroundListing(IFileSystem& Fs, TLineSink Sink, QObject* Parent)
    : QObject(Parent), FNow(&Clock::now), FFs(Fs), FSink(std::move(Sink)) {
    StartThread = [](std::function<void()> Walk) { return std::thread(std::move(Walk)); };
    // A hand-over that ran out of time comes back through a timer rather than a posted
    // event: the walk's wake-ups, posted from its thread, kept the GUI thread's timers from
    // their turn for as long as lines kept coming.
    FDeliverNext.setSingleShot(true);
    FDeliverNext.setInterval(0);
    connect(&FDeliverNext, &QTimer::timeout, this, [this] { Deliver(); });
    FParkedLook.setInterval(ParkedLinesLook);
    connect(&FParkedLook, &QTimer::timeout, this, [this] { TakeParkedLines(); });
}

TBackgroundListing::~TBackgroundListing() {
    if (FWalk) Retire();
    StoppedWalks().JoinEnded();
}

bool TBackgroundListing::Start(std::vector<TListingStep> Steps, TListingOptions Options, std::function<void()> Then) {
    if (Running()) return false;
    StoppedWalks().JoinEnded();
    auto Walk = std::make_shared<TWalk>(FFs, std::move(Options), std::move(Steps), this);
    // The thread comes first: when none can be had, the listing has not begun.
    std::thread Worker;
    try {
        Worker = StartThread([Walk] { Walk->Main(); });
    } catch (const std::system_error& E) {
        throw Exception(FormatText(TrBytes("MainWindow", "一覧を作成するスレッドを開始できません: %1"), {E.what()}));
    }
    FWalk = std::move(Walk);
    FWorker = std::move(Worker);
    FPaused = false;
    FThen = std::move(Then);
    FLinesListed = 0;
    FBytesTaken = 0;
    FCurrent = TBatch();
    FNext = 0;
    FUnreadable = 0;
    FFirstUnreadable.clear();
    FParkedLook.start();
    emit started();
    return true;
}

void TBackgroundListing::TWalk::Main() {
    std::exception_ptr Failure;
    try {
        List();
    } catch (...) {
        Failure = std::current_exception();
    }
    std::lock_guard Lock(Mutex);
    Error = Failure;
    Done = true;
    WakeOwner();
    Finished.notify_all();
}

// Gathers the engine's lines into batches for the GUI thread, and guesses the size of the
// whole listing from the folders listed so far against all that the walk found, so that the
// editor can make room for it once.
// It also counts the folders that could not be read, for the status bar; a missing step was
// looked up by the user's own hand and needs no such word.
class TBackgroundListing::TBatchSink final : public IListingSink, public IFolderErrorSink {
public:
    explicit TBatchSink(TWalk& Walk) : FWalk(Walk) {}

    void Line(std::string_view Text) override {
        if (FParked) Unpark();
        FListed += static_cast<std::int64_t>(Text.size()) + 1;
        FBatch.Bytes.append(Text);
        FBatch.Ends.push_back(FBatch.Bytes.size());
        // The clock is read now and then only; a line costs less than reading it.
        if (FBatch.Bytes.size() >= BatchBytes || (FBatch.Ends.size() % LinesPerClockRead == 0 && Clock::now() - FLastPush >= BatchAge))
            PushNow();
    }
    void SearchStarted(const AnsiString& Folder) override {
        {
            std::lock_guard Lock(FWalk.Mutex);
            FWalk.Reading = Folder;
            FWalk.LastFolder = Folder;
        }
        FListedBeforeStep = FListed;
    }
    void FolderListing(const AnsiString& Folder, std::size_t Listed, std::size_t Found) override {
        {
            std::lock_guard Lock(FWalk.Mutex);
            FWalk.Reading = Folder;
        }
        // The first few folders say too little to go by.
        const auto Read = static_cast<std::int64_t>(Listed), Known = static_cast<std::int64_t>(Found);
        if (Read * 64 >= Known && Read > 1)
            FWalk.ExpectedBytes = FListedBeforeStep + (FListed - FListedBeforeStep) * Known / (Read - 1);
    }
    // Nothing comes while a folder is read, which on a share may take seconds: what was
    // found before it is left where the GUI thread can take it, without waking it for
    // every folder of a fast disk.
    void AwaitingFolder(const AnsiString& Folder) override {
        std::lock_guard Lock(FWalk.Mutex);
        FWalk.Reading = Folder;
        if (FParked || FBatch.Ends.empty()) return;
        std::swap(FWalk.Parked, FBatch);
        FParked = true;
    }
    // What one step found is shown before the next one is looked up.
    void StepDone() override {
        if (FParked) Unpark();
        PushNow();
    }
    void Missing(const AnsiString&, int) override {}
    void Unreadable(const AnsiString& Path, int) override {
        std::lock_guard Lock(FWalk.Mutex);
        if (FWalk.Unreadable++ == 0) FWalk.FirstUnreadable = Path;
    }

private:
    // Takes back what the GUI thread left parked, to go on with it.
    void Unpark() {
        FParked = false;
        std::lock_guard Lock(FWalk.Mutex);
        if (!FWalk.Parked.Ends.empty()) std::swap(FWalk.Parked, FBatch);
    }
    void PushNow() {
        FWalk.Push(FBatch);
        FLastPush = Clock::now();
    }

    TWalk& FWalk;
    TBatch FBatch;
    Clock::time_point FLastPush = Clock::now();
    std::int64_t FListed = 0, FListedBeforeStep = 0;
    // FBatch is parked, and empty here.
    bool FParked = false;
};

// The walk has an engine of its own: a stopped walk may still be in it when the next starts.
void TBackgroundListing::TWalk::List() {
    TListingEngine Engine(Fs);
    TBatchSink Sink(*this);
    Engine.Run(Steps, Options, StopRequested, Sink, &Sink);
}

void TBackgroundListing::TWalk::Push(TBatch& Batch) {
    if (Batch.Ends.empty()) return;
    {
        std::unique_lock Lock(Mutex);
        Space.wait(Lock, [this] { return StopRequested || QueuedBytes < QueueLimit; });
        if (!StopRequested) {
            QueuedBytes += Batch.Bytes.size();
            Queue.push_back(std::move(Batch));
            WakeOwner();
        }
    }
    Batch = TBatch();
    Batch.Bytes.reserve(BatchBytes + 4096);
}

// One wake-up at a time is waiting in the GUI thread's queue, and none while the GUI thread
// is to come back by itself: the hand-over takes all that has come since. The owner is
// reached only under Mutex, which its stop takes too, so a wake-up is posted before the owner
// can go, and Qt drops it when the owner goes.
void TBackgroundListing::TWalk::WakeOwner() {
    if (!Owner || WakePosted) return;
    WakePosted = true;
    QMetaObject::invokeMethod(Owner, "Deliver", Qt::QueuedConnection);
}

void TBackgroundListing::TWalk::RequestStop() {
    {
        std::lock_guard Lock(Mutex);
        StopRequested = true;
        Owner = nullptr;
        Queue.clear();
        QueuedBytes = 0;
        Parked = TBatch();
        Reading.clear();
    }
    Space.notify_all();
}

void TBackgroundListing::Deliver() {
    const std::shared_ptr<TWalk> Walk = FWalk;
    if (!Walk || FPaused) return;
    // The sink and the hook may stop this listing, or stop it and start the next.
    const auto Current = [&] { return FWalk == Walk; };
    try {
        bool Emptied = false;
        if (OnHandOver) OnHandOver(true);
        try {
            if (Current()) Emptied = HandOver(*Walk, FNow() + DeliveryBudget);
        } catch (...) {
            if (OnHandOver) OnHandOver(false);
            throw;
        }
        if (OnHandOver) OnHandOver(false);
        if (!Current()) return;
        if (!Emptied) {
            FDeliverNext.start();
            return;
        }
        std::exception_ptr Error;
        {
            std::lock_guard Lock(Walk->Mutex);
            if (!Walk->Done || !Walk->Queue.empty()) return;
            Error = Walk->Error;
        }
        if (Error) std::rethrow_exception(Error);
        Finish(true);
    } catch (...) {
        // The editor full, or the walk failed: the listing ends where it stands.
        if (Current()) Finish(false);
        Application().HandleException();
    }
}

// Hands over queued lines until the queue is empty (true) or the deadline has passed
// (false). The clock is read after every batch and every few lines, however long the lines
// are. The batch being handed over is held here, so that a sink that stops the listing does
// not pull it away under its own line.
bool TBackgroundListing::HandOver(TWalk& Walk, TTimePoint Deadline) {
    TBatch Batch = std::move(FCurrent);
    std::size_t Next = FNext;
    FCurrent = TBatch();
    FNext = 0;
    unsigned Handed = 0;
    for (;;) {
        while (Next < Batch.Ends.size()) {
            const std::size_t Begin = Next == 0 ? 0 : Batch.Ends[Next - 1];
            const std::size_t End = Batch.Ends[Next++];
            FSink(std::string_view(Batch.Bytes).substr(Begin, End - Begin));
            if (FWalk.get() != &Walk) {
                if (!FWalk) ++FLinesListed;
                return true;
            }
            ++FLinesListed;
            if (++Handed % LinesPerClockRead == 0 && Next < Batch.Ends.size() && FNow() >= Deadline) {
                FCurrent = std::move(Batch);
                FNext = Next;
                return false;
            }
        }
        if (Handed != 0 && FNow() >= Deadline) return false;
        std::lock_guard Lock(Walk.Mutex);
        if (Walk.Queue.empty()) {
            // From now on the walk's next batch wakes this thread.
            Walk.WakePosted = false;
            return true;
        }
        Batch = std::move(Walk.Queue.front());
        Walk.Queue.pop_front();
        Walk.QueuedBytes -= Batch.Bytes.size();
        FBytesTaken += static_cast<std::int64_t>(Batch.Bytes.size() + Batch.Ends.size());
        Next = 0;
        Walk.Space.notify_one();
    }
}

// The walk stands in a folder read, or has just come out of one: either way its lines
// go to the queue, in their order, since the walk gathers no more until it takes them back.
void TBackgroundListing::TakeParkedLines() {
    if (!FWalk) return;
    TWalk& Walk = *FWalk;
    std::lock_guard Lock(Walk.Mutex);
    // A full queue has enough to show; the walk then pushes these itself and waits.
    if (Walk.Parked.Ends.empty() || Walk.QueuedBytes >= QueueLimit) return;
    Walk.QueuedBytes += Walk.Parked.Bytes.size();
    Walk.Queue.push_back(std::move(Walk.Parked));
    Walk.Parked = TBatch();
    Walk.WakeOwner();
}

void TBackgroundListing::SetPaused(bool Value) {
    if (FPaused == Value) return;
    FPaused = Value;
    if (!FPaused && Running()) FDeliverNext.start();
}

void TBackgroundListing::Stop() {
    if (Running()) Finish(false);
}

// The walk is let go without a wait: it may stand in a slow read.
void TBackgroundListing::Retire() {
    FWalk->RequestStop();
    StoppedWalks().Add(std::move(FWorker), std::move(FWalk));
    FWalk = nullptr;
    FWorker = std::thread();
}

void TBackgroundListing::Finish(bool Completed) {
    FParkedLook.stop();
    FDeliverNext.stop();
    {
        std::lock_guard Lock(FWalk->Mutex);
        if (!FWalk->LastFolder.empty()) FLastFolder = FWalk->LastFolder;
        FUnreadable = FWalk->Unreadable;
        FFirstUnreadable = FWalk->FirstUnreadable;
    }
    if (Completed) {
        // The walk has said that it is over: its thread only returns.
        FWorker.join();
        FWalk = nullptr;
    } else {
        Retire();
    }
    FCurrent = TBatch();
    FNext = 0;
    FPaused = false;
    std::function<void()> Then = std::move(FThen);
    FThen = nullptr;
    emit finished();
    if (Completed && Then) Then();
}

std::int64_t TBackgroundListing::BytesToCome() const {
    return FWalk ? std::max<std::int64_t>(0, FWalk->ExpectedBytes - FBytesTaken) : 0;
}

int TBackgroundListing::UnreadableFolders() const { return FUnreadable; }

AnsiString TBackgroundListing::FirstUnreadableFolder() const { return FFirstUnreadable; }

AnsiString TBackgroundListing::Folder() const {
    if (!FWalk) return AnsiString();
    std::lock_guard Lock(FWalk->Mutex);
    return FWalk->Reading;
}

} // namespace tv
