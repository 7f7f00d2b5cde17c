#include "Walker.h"

#include "fs/CodePage.h"
#include "search/FolderReadAhead.h"
#include "search/SearchParts.h"

#include <algorithm>
#include <cerrno>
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
        start.WithMetadata = FW.FEntryMetadata;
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
            const TWalkAnswer answer = FW.FVisitor.Folder(
                {folder.Path, folder.Report, folder.Entries, folder.Readable, folder.Link, folder.Error});
            if (answer == TWalkAnswer::Stop) return false;
            const std::uint64_t read = ++FReads;
            // A read that failed partway gave entries all the same: they are visited.
            if (answer == TWalkAnswer::Continue && !VisitEntries(folder, read)) return false;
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

    // What the walk does with a subfolder, beyond what the visitor prunes.
    enum class TEntering { Enters, Stays, Loops };

    // The one place that decides whether a subfolder is entered, beyond what the visitor
    // prunes: it is on the start's file system when asked to stay there, and a followed link
    // does not lead back into a folder the walk is inside. Sets Chain for the subfolder.
    TEntering Enters(const TQueuedFolder& Folder, const AnsiString& Path, bool Link,
                     std::shared_ptr<const TFolderChain>& Chain) {
        if (!FW.FOneFileSystem && !FW.FFollowLinks) return TEntering::Enters;
        const std::optional<TFolderIdentity> id = FW.FFs.FolderIdentity(Path, Link);
        // Gone since its folder was read: its read reports it.
        if (!id) return Link ? TEntering::Stays : TEntering::Enters;
        if (FW.FOneFileSystem && FStartDevice && id->Device != *FStartDevice) return TEntering::Stays;
        if (!FW.FFollowLinks) return TEntering::Enters;
        for (const TFolderChain* up = Folder.Chain.get(); up; up = up->Up.get())
            if (up->Identity == *id) return TEntering::Loops;
        Chain = std::make_shared<const TFolderChain>(TFolderChain{*id, Folder.Chain});
        return TEntering::Enters;
    }

    // Visits the entries just read, one record each, and queues the subfolders to be walked.
    bool VisitEntries(TQueuedFolder& Folder, std::uint64_t Read) {
        IFileSystem& fs = FW.FFs;
        const AnsiString dir = IncludeTrailingDelimiter(fs.CodePage(), Folder.Path, fs.PathDelimiter());
        const TFolderEntries& entries = Folder.Entries;
        // Null for a folder without subfolders that a helper read (links to folders aside):
        // metadata opens it again when asked.
        IFolder* open = Folder.Open.get();
        // Only the starting folder and a followed link may have been entered through a link.
        TListedEntry entry(fs, entries, open, Folder.Path, Folder.Report == 0 || Folder.Link);
        std::shared_ptr<IFolder> parent;
        bool queued = false;
        AnsiString& path = FPath;
        const std::size_t count = entries.Count();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view name = entries.Name(i);
            path.assign(dir).append(name);
            entry.MoveTo(i);
            const bool isDirectory = entries.IsDirectory(i);
            const bool link = entries.IsLink(i);
            TEntering entering = TEntering::Stays;
            std::shared_ptr<const TFolderChain> chain;
            if (isDirectory && !IsDotEntry(name)) entering = Enters(Folder, path, link, chain);
            const bool enters = entering == TEntering::Enters;
            const std::size_t visit = enters ? ++FVisits : Folder.Report;
            const TWalkAnswer answer = FW.FVisitor.Entry({Folder.Path, path, name, entries, i, isDirectory, link, enters,
                                                          visit, entering == TEntering::Loops ? ELOOP : 0, entry});
            if (answer == TWalkAnswer::Stop) return false;
            if (!enters || answer == TWalkAnswer::Prune) continue;
            if (!queued) {
                queued = true;
                if (open && FParents.Room(Folder.FoundBy)) {
                    parent = std::move(Folder.Open);
                    FParents.Keep(Read, parent);
                }
            }
            TQueuedFolder sub;
            sub.Path = path;
            sub.NameAt = dir.size();
            sub.FoundBy = Read;
            sub.Report = visit;
            // A link is opened through its path: a folder opens its subfolders without
            // following one.
            if (!link) sub.Parent = parent;
            sub.Link = link;
            sub.Chain = std::move(chain);
            sub.WithMetadata = FW.FEntryMetadata;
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
    // The entry's path, made in one buffer for the whole walk.
    AnsiString FPath;
    // The file system of the start, when the walk stays on it and could look.
    std::optional<std::uint64_t> FStartDevice;
};

bool TWalker::Walk(const AnsiString& Base) {
    TRun run(*this, FFs.OpenFolderBudget());
    return run.Go(Base);
}

} // namespace tv
