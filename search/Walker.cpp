#include "Walker.h"

#include "fs/CodePage.h"
#include "search/FolderReadAhead.h"
#include "search/SearchParts.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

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
        if (FW.FOneFileSystem || FW.FFollowLinks) {
            // A start that can't be looked at is not read either: it is reported as it is read.
            if (const std::optional<TFolderIdentity> id = FW.FFs.FolderIdentity(Base, true)) {
                FStartDevice = id->Device;
                if (FW.FFollowLinks) start.Chain = std::make_shared<const TFolderChain>(TFolderChain{*id, nullptr});
            }
        }
        FAhead.Queue(std::move(start));
        TQueuedFolder folder;
        for (;;) {
            const TFolderReadAhead::TNext next = TakeNext(folder);
            if (next != TFolderReadAhead::TNext::Folder) return next == TFolderReadAhead::TNext::End;
            if (FW.FFollowLinks) CountLinkedFolders(folder);
            const TWalkAnswer answer =
                FW.FVisitor.Folder({folder.Path, folder.Report, folder.Entries, folder.Readable, folder.Link});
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

    // A walk that follows links counts a link to a folder as one, in its listing too.
    void CountLinkedFolders(TQueuedFolder& Folder) {
        IFileSystem& fs = FW.FFs;
        TFolderEntries& entries = Folder.Entries;
        AnsiString path;
        for (std::size_t i = 0; i < entries.Count(); ++i) {
            if (!entries.IsLink(i)) continue;
            path.assign(IncludeTrailingDelimiter(fs.CodePage(), Folder.Path, fs.PathDelimiter())).append(entries.Name(i));
            if (fs.FolderIdentity(path, true)) entries.SetDirectory(i);
        }
    }

    // The one place that decides whether a subfolder is entered, beyond what the visitor
    // prunes: it is on the start's file system when asked to stay there, and a followed link
    // does not lead back into a folder the walk is inside. Sets Chain for the subfolder.
    bool Enters(const TQueuedFolder& Folder, const AnsiString& Path, bool Link,
                std::shared_ptr<const TFolderChain>& Chain) {
        if (!FW.FOneFileSystem && !FW.FFollowLinks) return true;
        const std::optional<TFolderIdentity> id = FW.FFs.FolderIdentity(Path, Link);
        // Gone since its folder was read: its read reports it.
        if (!id) return !Link;
        if (FW.FOneFileSystem && FStartDevice && id->Device != *FStartDevice) return false;
        if (!FW.FFollowLinks) return true;
        for (const TFolderChain* up = Folder.Chain.get(); up; up = up->Up.get()) {
            if (up->Identity == *id) {
                FW.FVisitor.Loop(Path);
                return false;
            }
        }
        Chain = std::make_shared<const TFolderChain>(TFolderChain{*id, Folder.Chain});
        return true;
    }

    // Offers the subfolders among the entries just read and queues those to be walked.
    bool OfferSubfolders(TQueuedFolder& Folder, std::uint64_t Read) {
        IFileSystem& fs = FW.FFs;
        const AnsiString dir = IncludeTrailingDelimiter(fs.CodePage(), Folder.Path, fs.PathDelimiter());
        const TFolderEntries& entries = Folder.Entries;
        // Null only for a folder without subfolders (links to folders aside), whose entries
        // need no metadata here.
        IFolder* open = Folder.Open.get();
        TListedEntry entry(fs, entries, open, dir, Folder.Link);
        std::shared_ptr<IFolder> parent;
        bool queued = false;
        const std::size_t count = entries.Count();
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries.IsDirectory(i)) continue;
            entry.MoveTo(i);
            if (IsDotEntry(entry.FileName())) continue;
            AnsiString path = dir + entry.FileName();
            const bool link = entries.IsLink(i);
            std::shared_ptr<const TFolderChain> chain;
            if (!Enters(Folder, path, link, chain)) continue;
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
            // A link is opened through its path: a folder opens its subfolders without
            // following one.
            if (!link) sub.Parent = parent;
            sub.Link = link;
            sub.Chain = std::move(chain);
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
    // The file system of the start, when the walk stays on it and could look.
    std::optional<std::uint64_t> FStartDevice;
};

bool TWalker::Walk(const AnsiString& Base) {
    TRun run(*this, FFs.OpenFolderBudget());
    return run.Go(Base);
}

} // namespace tv
