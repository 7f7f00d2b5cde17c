#include "FolderReadAhead.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sched.h>
#include <system_error>

namespace tv {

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

void ReadQueuedFolder(IFileSystem& Fs, TQueuedFolder& Folder) {
    Folder.Tried = true;
    Folder.Entries.Clear();
    if (Folder.Parent)
        Folder.Open = Folder.Parent->OpenSubfolder(Folder.Path.c_str() + Folder.NameAt);
    else
        Folder.Open = Fs.OpenFolder(Folder.Path, Folder.FoundBy == 0);
    Folder.Readable = Folder.Open && Folder.Open->Read(Folder.Entries);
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
    // The walk waits here for a folder being read; the owner for helpers to leave.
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
    std::vector<bool> Left;
};

TFolderReadAhead::TFolderReadAhead(IFileSystem& Fs, unsigned Threads, std::size_t ByteLimit, std::size_t FolderLimit)
    : FShared(std::make_shared<TShared>(Fs, ByteLimit, FolderLimit)), FThreads(Threads) {}

// A helper that stays in one read (a hung network mount) must not hold the walk's end, and
// with it the window's close: after a short wait it is let go. It owns a share of the state,
// so what it reads into outlives this object, and after its read it touches nothing else: it
// reports no failure (quiet) and leaves once it sees the stop.
TFolderReadAhead::~TFolderReadAhead() {
    if (FHelpers.empty()) return;
    std::vector<bool> left;
    {
        std::unique_lock lock(FShared->Mutex);
        FShared->Stopping = true;
        FShared->Work.notify_all();
        FShared->Done.wait_for(lock, std::chrono::milliseconds(100), [this] {
            for (bool l : FShared->Left)
                if (!l) return false;
            return true;
        });
        left = FShared->Left;
    }
    for (std::size_t i = 0; i < FHelpers.size(); ++i) {
        if (left[i])
            FHelpers[i].join();
        else
            FHelpers[i].detach();
    }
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
        if (FThreads == 0) FThreads = AvailableCores();
        if (FThreads > 1) StartHelpers();
    }
}

void TFolderReadAhead::StartHelpers() {
    // More helpers than folders may be read ahead at once would only wait.
    const std::size_t helpers = std::min<std::size_t>(FThreads - 1, FShared->FolderLimit);
    FShared->Left.assign(helpers, false);
    FHelpers.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            FHelpers.emplace_back(&TFolderReadAhead::Help, FShared, i);
        } catch (const std::system_error&) {
            // The system gives no more threads: those started read ahead, the walk reads the rest.
            std::lock_guard lock(FShared->Mutex);
            FShared->Left.resize(i);
            break;
        }
    }
}

TFolderReadAhead::TNext TFolderReadAhead::Next(TQueuedFolder& Folder, const std::atomic<bool>* Stop) {
    TShared& s = *FShared;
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
    lock.unlock();
    {
        const TQuietFolderErrors quiet;
        ReadQueuedFolder(s.Fs, folder);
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
    slot.State = TShared::TState::Read;
    s.HeldBytes += folder.Entries.Bytes();
    s.Done.notify_all();
}

void TFolderReadAhead::Help(const std::shared_ptr<TShared>& Shared, std::size_t Index) {
    TShared& s = *Shared;
    std::unique_lock lock(s.Mutex);
    for (;;) {
        s.Work.wait(lock, [&s] { return s.Stopping || s.CanStart(); });
        if (s.Stopping) break;
        ReadNextWaiting(s, lock);
    }
    s.Left[Index] = true;
    s.Done.notify_all();
}

} // namespace tv
