#include "Walker.h"

#include "fs/CodePage.h"
#include "search/FolderReadAhead.h"
#include "search/SearchParts.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>

namespace tv {

// The folders whose subfolders are still queued, held open as far as the file system allows,
// so that each subfolder is opened relative to its parent rather than by its whole path.
// Subfolders are queued in the order their parents were read, so when a folder found by one
// read is taken, the parents of earlier reads are done.
class TWalker::TOpenParents {
public:
    explicit TOpenParents(std::size_t Limit) : FLimit(Limit) {}

    // Whether one more parent may be held open while the folder found by Read is walked.
    bool Room(std::uint64_t Read) {
        while (!FOpen.empty() && FOpen.front().Read < Read) FOpen.pop_front();
        return FOpen.size() < FLimit;
    }
    void Keep(std::uint64_t Read, std::shared_ptr<IFolder> Folder) { FOpen.push_back({Read, std::move(Folder)}); }

private:
    struct TParent {
        std::uint64_t Read;
        std::shared_ptr<IFolder> Folder;
    };
    std::deque<TParent> FOpen;
    std::size_t FLimit;
};

// One walk: its queue read ahead, the parents it holds open and the visits it has made.
class TWalker::TRun {
public:
    TRun(TWalker& Walker, std::size_t Budget)
        // Each folder read ahead may hold a descriptor, as each parent held open does.
        : FW(Walker), FAhead(Walker.FFs, Walker.FReadThreads, kReadAheadBytes, std::max<std::size_t>(Budget, 16)),
          FParents(Budget) {}

    bool Go(const AnsiString& Base) {
        TQueuedFolder start;
        start.Path = Base;
        FAhead.Queue(std::move(start));
        TQueuedFolder folder;
        for (;;) {
            const TFolderReadAhead::TNext next = TakeNext(folder);
            if (next != TFolderReadAhead::TNext::Folder) return next == TFolderReadAhead::TNext::End;
            const TWalkAnswer answer = FW.FVisitor.Folder({folder.Path, folder.Report, folder.Entries, folder.Readable});
            if (answer == TWalkAnswer::Stop) return false;
            // A read that failed partway gave entries all the same: its subfolders are walked.
            if (!OfferSubfolders(folder, ++FReads)) return false;
        }
    }

private:
    // The one place where the walk comes to its next folder: it takes it read by a helper,
    // waits for the helper that is reading it, or reads it here.
    TFolderReadAhead::TNext TakeNext(TQueuedFolder& Folder) {
        if (FW.FStop && FW.FStop->load()) return TFolderReadAhead::TNext::Stopped;
        if (const AnsiString* unread = FAhead.Unread()) FW.FVisitor.Awaiting(*unread);
        const TFolderReadAhead::TNext next = FAhead.Next(Folder, FW.FStop);
        if (next == TFolderReadAhead::TNext::Folder && !Folder.Tried) ReadQueuedFolder(FW.FFs, Folder);
        return next;
    }

    // Offers the subfolders among the entries just read and queues those to be walked.
    bool OfferSubfolders(TQueuedFolder& Folder, std::uint64_t Read) {
        IFileSystem& fs = FW.FFs;
        const AnsiString dir = IncludeTrailingDelimiter(fs.CodePage(), Folder.Path, fs.PathDelimiter());
        const TFolderEntries& entries = Folder.Entries;
        // Null only for a folder without subfolders, whose entries need no metadata here.
        IFolder* open = Folder.Open.get();
        TListedEntry entry(fs, entries, open, dir, false);
        std::shared_ptr<IFolder> parent;
        bool queued = false;
        const std::size_t count = entries.Count();
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries.IsDirectory(i)) continue;
            entry.MoveTo(i);
            if (IsDotEntry(entry.FileName())) continue;
            AnsiString path = dir + entry.FileName();
            const std::size_t visit = ++FVisits;
            const TWalkAnswer answer = FW.FVisitor.Subfolder({path, visit, entry});
            if (answer == TWalkAnswer::Stop) return false;
            if (answer == TWalkAnswer::Prune) continue;
            if (!queued) {
                queued = true;
                if (open && FParents.Room(Folder.FoundBy)) {
                    parent = std::move(Folder.Open);
                    FParents.Keep(Read, parent);
                }
            }
            TQueuedFolder sub;
            sub.Path = std::move(path);
            sub.NameAt = dir.size();
            sub.FoundBy = Read;
            sub.Report = visit;
            sub.Parent = parent;
            FAhead.Queue(std::move(sub));
        }
        return true;
    }

    TWalker& FW;
    // Declared before the parents and so destroyed after them: its helpers are joined last.
    TFolderReadAhead FAhead;
    TOpenParents FParents;
    std::uint64_t FReads = 0;
    std::size_t FVisits = 0;
};

bool TWalker::Walk(const AnsiString& Base) {
    TRun run(*this, FFs.OpenFolderBudget());
    return run.Go(Base);
}

} // namespace tv
