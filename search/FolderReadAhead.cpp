#include "FolderReadAhead.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <time.h>

namespace tv {

// How many threads read when the walk leaves the count to the read-ahead (Threads 0). One per
// core, as long as reads keep the cores busy: on a local disk more would only take turns. When
// reads wait instead (a share, a FUSE mount, a disk that seeks), each thread spends a read
// asleep and only more reads in flight hide the wait: on a view whose folder reads wait 1 ms,
// 32 threads read more than ten times as fast as one, and 64 or 128 no faster
// (bench/README.md).
//
// Whether reads wait is measured on the reads themselves: a read waits when its wall time
// exceeds its thread's CPU time by far. The clock of a thread's CPU time is a system call, so
// only some reads are measured: the first eight, then one in kSampleEvery, and every read
// after one that waited (a share mounted below the walk's start shows soon); the walk turns
// to kWaitingReadThreads when most of the last eight measured waited (a thread that the
// machine merely preempted now and then does not count), and stays there.
namespace {
constexpr unsigned kWaitingReadThreads = 32;
constexpr std::size_t kSampleEvery = 256;
constexpr auto kWaitedRead = std::chrono::microseconds(200);

std::chrono::nanoseconds Clock(clockid_t Id) {
    timespec now{};
    clock_gettime(Id, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

class TReadWaits {
public:
    bool Measures() const { return !FWait && (FReads < 8 || FReads % kSampleEvery == 0 || (FLast & 1)); }
    // Counts a read; Waited tells whether it was measured to wait.
    void Count(bool Measured, bool Waited) {
        ++FReads;
        if (!Measured) return;
        FLast = static_cast<std::uint8_t>(FLast << 1 | (Waited ? 1 : 0));
        FWait = ++FMeasured >= 8 && std::popcount(FLast) >= 6;
    }
    bool Wait() const { return FWait; }

private:
    std::size_t FReads = 0;
    std::size_t FMeasured = 0;
    // One bit for each of the last eight measured reads: whether it waited.
    std::uint8_t FLast = 0;
    bool FWait = false;
};

// Times one read when asked to.
class TReadTimer {
public:
    explicit TReadTimer(bool Measure) : FMeasure(Measure) {
        if (FMeasure) {
            FWall = Clock(CLOCK_MONOTONIC);
            FCpu = Clock(CLOCK_THREAD_CPUTIME_ID);
        }
    }
    bool Waited() const {
        if (!FMeasure) return false;
        const auto cpu = Clock(CLOCK_THREAD_CPUTIME_ID) - FCpu;
        const auto wall = Clock(CLOCK_MONOTONIC) - FWall;
        return wall - cpu > kWaitedRead && wall > 2 * cpu;
    }

private:
    bool FMeasure;
    std::chrono::nanoseconds FWall{}, FCpu{};
};
} // namespace

unsigned AvailableCores() {
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&set));
        if (allowed > 0 && (cores == 0 || allowed < cores)) cores = allowed;
    }
    return cores == 0 ? 1 : cores;
}

namespace {

void OpenAndReadFolder(IFileSystem& Fs, TQueuedFolder& Folder) {
    Folder.Tried = true;
    ForgetFolderError();
    Folder.Entries.Clear();
    if (Folder.Parent)
        Folder.Open = Folder.Parent->OpenSubfolder(Folder.Path.c_str() + Folder.NameAt);
    else
        Folder.Open = Fs.OpenFolder(Folder.Path, Folder.FoundBy == 0 || Folder.Link);
    Folder.Readable = Folder.Open && Folder.Open->Read(Folder.Entries);
    // A file system that gives no reason still failed.
    Folder.Error = Folder.Readable ? 0 : LastFolderError() != 0 ? LastFolderError() : EIO;
}

void ReadEntryMetadata(TQueuedFolder& Folder) {
    // Read here, on the thread that reads the folder, the metadata costs the walk's own thread
    // nothing; names in the arena end in a NUL.
    if (Folder.WithMetadata && Folder.Open) {
        TFolderEntries& entries = Folder.Entries;
        for (std::size_t i = 0; i < entries.Count(); ++i)
            entries.AddMetadata(Folder.Open->Metadata(entries.Name(i).data(), entries.IsDirectory(i)));
    }
}

} // namespace

void ReadQueuedFolder(IFileSystem& Fs, TQueuedFolder& Folder) {
    OpenAndReadFolder(Fs, Folder);
    ReadEntryMetadata(Folder);
}

struct TFolderReadAhead::TShared {
    TShared(IFileSystem& Fs, std::size_t ByteLimit, std::size_t FolderLimit)
        : Fs(Fs), ByteLimit(ByteLimit), FolderLimit(FolderLimit) {}

    enum class TState : std::uint8_t { Waiting, Reading, Read };
    struct TSlot {
        TQueuedFolder Folder;
        TState State = TState::Waiting;
    };

    // Whether a helper may start on the next waiting folder.
    bool CanStart() const {
        return NextToRead < Slots.size() && NextToRead < FolderLimit && HeldBytes < ByteLimit;
    }

    IFileSystem& Fs;
    const std::size_t ByteLimit;
    const std::size_t FolderLimit;
    std::mutex Mutex;
    // Helpers wait here for a folder to read, room to hold it, or the stop.
    std::condition_variable Work;
    // The walk waits here for a folder being read.
    std::condition_variable Done;
    // The walk's queue from its next folder on. Slots are added at the back and taken at the
    // front only, which leaves the others where they are while a helper reads into one.
    std::deque<TSlot> Slots;
    // The first slot that nobody has started; all after it wait too.
    std::size_t NextToRead = 0;
    std::size_t HeldBytes = 0;
    // Entry arenas given back by the walk, for the helpers' next reads.
    std::vector<TFolderEntries> Spare;
    bool Stopping = false;
    // Set when the thread count is the read-ahead's to choose: whether reads wait.
    bool Measuring = false;
    TReadWaits Waits;
    // Set by a reader once reads are seen to wait, for the walk to add the helpers.
    std::atomic<bool> AddHelpers{false};
};

TFolderReadAhead::TFolderReadAhead(IFileSystem& Fs, unsigned Threads, std::size_t ByteLimit, std::size_t FolderLimit)
    : FShared(std::make_unique<TShared>(Fs, ByteLimit, FolderLimit)), FThreads(Threads) {}

// Helpers are joined, also one that stays in a read (a hung network mount): it reads into
// this object and through the file system, so neither may go before it returns. A program that
// is closing leaves such a walk behind as a whole, on the thread that runs it. What the walk
// queued is closed first, so that the wait holds no descriptor it need not.
TFolderReadAhead::~TFolderReadAhead() {
    if (FHelpers.empty()) return;
    {
        std::lock_guard lock(FShared->Mutex);
        FShared->Stopping = true;
        for (TShared::TSlot& slot : FShared->Slots) {
            if (slot.State == TShared::TState::Reading) continue;
            slot.Folder.Parent.reset();
            slot.Folder.Open.reset();
        }
        FShared->Work.notify_all();
    }
    for (std::thread& helper : FHelpers) helper.join();
}

void TFolderReadAhead::Queue(TQueuedFolder Folder) {
    bool start = false;
    {
        std::lock_guard lock(FShared->Mutex);
        FShared->Slots.push_back({std::move(Folder), TShared::TState::Waiting});
        if (!FHelpers.empty())
            FShared->Work.notify_one();
        else
            start = !FStarted && FThreads != 1 && FShared->Slots.size() - FShared->NextToRead >= 2;
    }
    if (start) {
        FStarted = true;
        if (FThreads == 0) {
            FThreads = AvailableCores();
            FShared->Measuring = FThreads < kWaitingReadThreads;
        }
        if (FThreads > 1) StartHelpers();
    }
}

void TFolderReadAhead::StartHelpers() {
    // More helpers than folders may be read ahead at once would only wait.
    const std::size_t helpers = std::min<std::size_t>(FThreads - 1, FShared->FolderLimit);
    std::size_t i = FHelpers.size();
    if (i >= helpers) return;
    FHelpers.reserve(helpers);
    for (; i < helpers; ++i) {
        try {
            FHelpers.emplace_back(&TFolderReadAhead::Help, FShared.get());
        } catch (const std::system_error&) {
            // The system gives no more threads: those started read ahead, the walk reads the rest.
            break;
        }
    }
}

TFolderReadAhead::TNext TFolderReadAhead::Next(TQueuedFolder& Folder, const std::atomic<bool>* Stop) {
    TShared& s = *FShared;
    if (s.AddHelpers.exchange(false)) {
        FThreads = kWaitingReadThreads;
        StartHelpers();
    }
    std::unique_lock lock(s.Mutex);
    if (s.Slots.empty()) return TNext::End;
    TShared::TSlot& front = s.Slots.front();
    while (front.State == TShared::TState::Reading) {
        // The walk is ahead of the helpers: it reads the next waiting folder rather than idle.
        if (s.CanStart()) {
            ReadNextWaiting(s, lock);
            if (Stop && Stop->load()) return TNext::Stopped;
            continue;
        }
        // A stop is a flag of the caller's, so it is looked at now and then while waiting.
        if (!Stop) {
            s.Done.wait(lock);
        } else {
            s.Done.wait_for(lock, std::chrono::milliseconds(10));
            if (Stop->load()) return TNext::Stopped;
        }
    }
    if (front.State == TShared::TState::Read) s.HeldBytes -= front.Folder.Entries.Bytes();
    Folder.Entries.Clear();
    if (s.Spare.size() < 64) s.Spare.push_back(std::move(Folder.Entries));
    Folder = std::move(front.Folder);
    s.Slots.pop_front();
    // Taken unread, the front was the next to read; either way the rest move up by one.
    if (s.NextToRead > 0) --s.NextToRead;
    if (!FHelpers.empty()) s.Work.notify_all();
    return TNext::Folder;
}

const AnsiString* TFolderReadAhead::Unread() {
    TShared& s = *FShared;
    std::lock_guard lock(s.Mutex);
    if (s.Slots.empty()) return nullptr;
    // A helper's failed read comes back untried: the walk reads it again itself.
    const TShared::TSlot& front = s.Slots.front();
    if (front.State == TShared::TState::Read && front.Folder.Tried) return nullptr;
    // Only the walk takes slots, and no helper changes a queued path.
    return &front.Folder.Path;
}

// Reads the first folder that nobody has started, outside the lock, and quietly: a failure
// leaves it untried, so that the walk reads it again itself and reports it in its order.
void TFolderReadAhead::ReadNextWaiting(TShared& s, std::unique_lock<std::mutex>& lock) {
    TShared::TSlot& slot = s.Slots[s.NextToRead++];
    slot.State = TShared::TState::Reading;
    TQueuedFolder& folder = slot.Folder;
    if (!s.Spare.empty()) {
        folder.Entries = std::move(s.Spare.back());
        s.Spare.pop_back();
    }
    const bool measure = s.Measuring && s.Waits.Measures();
    lock.unlock();
    bool waited = false;
    {
        const TQuietFolderErrors quiet;
        const TReadTimer timer(measure);
        OpenAndReadFolder(s.Fs, folder);
        waited = timer.Waited();
        // Only the folder's read tells whether reads wait: its entries' metadata, many calls
        // that each compute, would let a thread the machine preempted pass for one that waited.
        ReadEntryMetadata(folder);
    }
    if (!folder.Readable) {
        folder.Tried = false;
        folder.Open.reset();
    } else {
        folder.Parent.reset();
        bool subfolders = false;
        for (std::size_t i = 0; i < folder.Entries.Count() && !subfolders; ++i)
            subfolders = folder.Entries.IsDirectory(i);
        if (!subfolders) folder.Open.reset();
    }
    lock.lock();
    if (s.Measuring) {
        s.Waits.Count(measure, waited);
        if (s.Waits.Wait()) {
            s.Measuring = false;
            s.AddHelpers = true;
        }
    }
    slot.State = TShared::TState::Read;
    s.HeldBytes += folder.Entries.Bytes();
    s.Done.notify_all();
}

void TFolderReadAhead::Help(TShared* Shared) {
    TShared& s = *Shared;
    std::unique_lock lock(s.Mutex);
    for (;;) {
        s.Work.wait(lock, [&s] { return s.Stopping || s.CanStart(); });
        if (s.Stopping) return;
        ReadNextWaiting(s, lock);
    }
}

} // namespace tv
