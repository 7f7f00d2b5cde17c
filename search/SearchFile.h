// The file search component and the directory walker component, adapters over the walk.
#pragma once

#include "base/Classes.h"
#include "base/DateTime.h"
#include "fs/FileSystem.h"
#include "search/FolderReadAhead.h"
#include "search/Walker.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tv {

// Describes one found entry. A record filled from an open find reads the entry's
// metadata (size, time stamps, attributes other than the directory bit) only when one of
// those fields is first asked for, so a handler that never looks pays nothing for it. It
// must be read, or copied, while its find still stands on the entry, that is inside the
// handler it was given to; a copy holds every value and needs the find no more.
class TSearchFileData {
public:
    TSearchFileData() = default; // the empty record: no names, size 0, every flag false
    TSearchFileData(const TSearchFileData& Other);
    TSearchFileData& operator=(const TSearchFileData& Other);

    const AnsiString& FileName() const { return Names().FFileName; }
    const AnsiString& ShortName() const { return Names().FShortName; }
    std::int64_t Size() const { return Meta().FSize; }
    bool CreationTimeValid() const { return Meta().FCreationTimeValid; }
    TDateTime CreationTime() const { return Meta().FCreationTime; }
    bool LastWriteTimeValid() const { return Meta().FLastWriteTimeValid; }
    TDateTime LastWriteTime() const { return Meta().FLastWriteTime; }
    bool LastAccessTimeValid() const { return Meta().FLastAccessTimeValid; }
    // The time of last modification as the file system keeps it (UTC, full resolution); 0
    // when it is not known, as for an entry that vanished before it was looked at.
    TFileTime LastWriteStamp() const { return Meta().FLastWriteStamp; }
    TDateTime LastAccessTime() const { return Meta().FLastAccessTime; }
    bool IsDirectory() const { return Names().FIsDirectory; }
    // A symbolic link, described as itself.
    bool IsSymLink() const { return Meta().FIsSymLink; }
    bool IsReadOnly() const { return Meta().FIsReadOnly; }
    bool IsHidden() const { return Meta().FIsHidden; }
    bool IsSystem() const { return Meta().FIsSystem; }
    bool IsVolumeID() const { return false; }
    bool IsArchive() const { return Meta().FIsArchive; }

private:
    friend void FillSearchFileData(IFileSystem& Fs, IFindHandle& FindData, TSearchFileData& Data);

    const TSearchFileData& Names() const {
        if (FNamesPending) LoadNames();
        return *this;
    }
    const TSearchFileData& Meta() const {
        if (FMetadataPending) LoadMetadata();
        return *this;
    }
    void LoadNames() const;
    void LoadMetadata() const;
    void LoadAll() const;

    // The find the record is filled from while its fields are still to be read.
    mutable IFileSystem* FFs = nullptr;
    mutable IFindHandle* FSource = nullptr;
    mutable bool FNamesPending = false;
    mutable bool FMetadataPending = false;

    mutable AnsiString FFileName;
    mutable AnsiString FShortName;
    mutable std::int64_t FSize = 0;
    mutable bool FCreationTimeValid = false;
    mutable TDateTime FCreationTime = 0;
    mutable bool FLastWriteTimeValid = false;
    mutable TDateTime FLastWriteTime = 0;
    mutable TFileTime FLastWriteStamp = 0;
    mutable bool FLastAccessTimeValid = false;
    mutable TDateTime FLastAccessTime = 0;
    mutable bool FIsDirectory = false;
    mutable bool FIsReadOnly = false;
    mutable bool FIsHidden = false;
    mutable bool FIsSystem = false;
    mutable bool FIsArchive = false;
    mutable bool FIsSymLink = false;
};

using TFindFileEvent = std::function<void(TObject* Sender, AnsiString Name, const TSearchFileData& Data, bool& Continue)>;
using TFindDirEvent =
    std::function<void(TObject* Sender, AnsiString Name, const TSearchFileData& Data, bool& Skip, bool& IgnoreSubDir)>;
using TSearchDirEvent = std::function<void(TObject* Sender, AnsiString Name, const TSearchFileData& Data,
                                           bool& IgnoreSubDir, bool& Continue)>;

// Holds an event that its own handler may replace or clear while it runs: the running
// callable (and what it captured) stays alive until it returns, and the new value answers
// the next call. Readers see the new value at once.
template <class TEvent>
class TEventSlot {
public:
    const TEvent& Get() const { return FPendingSet ? FPending : FCurrent; }
    void Set(TEvent Value) {
        if (FCalls > 0) {
            FPending = std::move(Value);
            FPendingSet = true;
        } else {
            FCurrent = std::move(Value);
        }
    }
    template <class... TArgs>
    void Call(TArgs&&... Args) {
        if (!FCurrent) return;
        TCallScope scope(*this);
        FCurrent(std::forward<TArgs>(Args)...);
    }

private:
    class TCallScope {
    public:
        explicit TCallScope(TEventSlot& Slot) : FSlot(Slot) { ++FSlot.FCalls; }
        ~TCallScope() {
            if (--FSlot.FCalls > 0 || !FSlot.FPendingSet) return;
            FSlot.FCurrent = std::move(FSlot.FPending);
            FSlot.FPending = nullptr;
            FSlot.FPendingSet = false;
        }
        TCallScope(const TCallScope&) = delete;
        TCallScope& operator=(const TCallScope&) = delete;

    private:
        TEventSlot& FSlot;
    };

    TEvent FCurrent;
    TEvent FPending;
    bool FPendingSet = false;
    int FCalls = 0;
};

// Binds Data to the entry on which FindData stands (see TSearchFileData).
void FillSearchFileData(IFileSystem& Fs, IFindHandle& FindData, TSearchFileData& Data);
// A UTC file time as a local date-time value of two-second resolution; false, with
// DateTime left as it was, when the stamp lies outside 1980 to 2107 or can't be converted.
bool ConvertFileTime(IFileSystem& Fs, TFileTime FileTime, TDateTime& DateTime);

// The system folders of a Windows installation; empty on a file system that has none.
AnsiString GetWindowsDirectory(IFileSystem& Fs = DefaultFileSystem());
AnsiString GetSystemDirectory(IFileSystem& Fs = DefaultFileSystem());

// Walks a folder tree breadth-first and reports the starting entry and every folder below
// it. The starting folder may be reached through a symbolic link; links below it are
// reported as the entries they are and never walked into.
class TSearchDir : public TComponent {
public:
    explicit TSearchDir(TComponent* Owner);
    TSearchDir(TComponent* Owner, IFileSystem& Fs);
    AnsiString ClassName() const override { return "TSearchDir"; }

    const AnsiString& BaseDir() const { return FBaseDir; }
    void SetBaseDir(const AnsiString& Value) { FBaseDir = Value; }
    const TSearchDirEvent& OnFind() const { return FOnFind.Get(); }
    void SetOnFind(TSearchDirEvent Value) { FOnFind.Set(std::move(Value)); }
    IFileSystem& FileSystem() const { return FFileSystem; }

    // Called when the walk is about to read Folder or to wait for a helper's read of it: no
    // entry comes until that read is done, however long it takes.
    using TFolderWaitEvent = std::function<void(const AnsiString& Folder)>;
    void SetOnFolderWait(TFolderWaitEvent Value) { FOnFolderWait = std::move(Value); }

    // How many threads read folders: the walk's own and helpers that read the queued folders
    // ahead of it. The reports, the folder reads and their order are the same for every
    // count. 0, the default, is one per core available; 1 reads on the walk's thread alone.
    unsigned ReadThreads() const { return FReadThreads; }
    void SetReadThreads(unsigned Value) { FReadThreads = Value; }
    // Memory that folders read ahead of the walk may hold.
    static constexpr std::size_t kReadAheadBytes = TWalker::kReadAheadBytes;

    // A flag of the owner's that ends the walk, as a handler's stop does, also while it waits
    // for a folder that a helper reads. Null for none.
    void SetStopFlag(const std::atomic<bool>* Flag) { FStopFlag = Flag; }

    // True when the walk ran to its end; false when it did not start or was stopped.
    bool Search();

protected:
    virtual void DoFind(const AnsiString& Name, const TSearchFileData& Data, bool& IgnoreSubDir, bool& Continue);

private:
    // A search file walks with this component's settings, through a visitor of its own.
    friend class TSearchFile;
    class TVisitor;
    bool Walk(const AnsiString& Base);
    // The full path of BaseDir when it names something that exists, else empty.
    AnsiString StartPath() const;
    // Offers the record of the starting entry Base, which lives during the call only.
    void OfferStart(const AnsiString& Base, const std::function<void(const TSearchFileData&)>& Offer);
    // Walks below Base with Visitor on this component's threads and stop flag.
    bool WalkBelow(const AnsiString& Base, IWalkVisitor& Visitor);
    void Awaiting(const AnsiString& Folder);

    unsigned FReadThreads = 0;
    const std::atomic<bool>* FStopFlag = nullptr;
    TFolderWaitEvent FOnFolderWait;
    AnsiString FBaseDir;
    TEventSlot<TSearchDirEvent> FOnFind;
    bool FSearching = false;
    IFileSystem& FFileSystem;
};

// Finds the entries in a folder, or below it when Recursive, and reports each one with its
// full path. When recursive, every folder is offered to OnFindDir before the first entry
// is reported to OnFind.
class TSearchFile : public TComponent {
public:
    // On the program's own file system.
    explicit TSearchFile(TComponent* Owner);
    TSearchFile(TComponent* Owner, IFileSystem& Fs);
    ~TSearchFile() override;
    AnsiString ClassName() const override { return "TSearchFile"; }

    const AnsiString& Directory() const { return FDirectory; }
    void SetDirectory(const AnsiString& Value) { FDirectory = Value; }
    bool Recursive() const { return FRecursive; }
    void SetRecursive(bool Value) { FRecursive = Value; }
    const AnsiString& SearchName() const { return FSearchName; }
    void SetSearchName(const AnsiString& Value) { FSearchName = Value; }
    const TFindFileEvent& OnFind() const { return FOnFind.Get(); }
    void SetOnFind(TFindFileEvent Value) { FOnFind.Set(std::move(Value)); }
    const TFindDirEvent& OnFindDir() const { return FOnFindDir.Get(); }
    void SetOnFindDir(TFindDirEvent Value) { FOnFindDir.Set(std::move(Value)); }
    IFileSystem& FileSystem() const { return FFileSystem; }

    // The memory that a recursive search may give to keeping what its walk read of each
    // folder, so that listing the folders reads none of them again; folders past it are read
    // again. Freed when the search ends.
    static constexpr std::size_t kDefaultKeptListingLimit = 64u << 20;
    std::size_t KeptListingLimit() const { return FKeptListingLimit; }
    void SetKeptListingLimit(std::size_t Bytes) { FKeptListingLimit = Bytes; }
    // How many threads read the folders of a recursive search (see TSearchDir).
    unsigned ReadThreads() const { return FSearchDir->ReadThreads(); }
    void SetReadThreads(unsigned Value) { FSearchDir->SetReadThreads(Value); }
    // A flag of the owner's that ends the walk also while it waits for a helper's read.
    void SetStopFlag(const std::atomic<bool>* Flag) { FSearchDir->SetStopFlag(Flag); }
    // Before the walk of a recursive search reads a folder or waits for its read (see TSearchDir).
    void SetOnFolderWait(TSearchDir::TFolderWaitEvent Value) { FSearchDir->SetOnFolderWait(std::move(Value)); }

    // Whether a recursive search lists each folder as soon as its walk has read it, rather
    // than walking the whole tree first. The folders are listed in the same order either way,
    // since the walk reads them in the order it finds them, and the first entries come at
    // once. But OnFindDir is then called for a folder's subfolders after that folder's
    // entries, not all before the first OnFind, and a change that a handler makes to a folder
    // the walk has not read yet is seen; so it is asked for, never assumed. The mask is then
    // taken when the search starts, so a SearchName set by OnFindDir acts on the next search
    // only (walking first, it is taken when the listing of the collected folders begins).
    bool ListAsRead() const { return FListAsRead; }
    void SetListAsRead(bool Value) { FListAsRead = Value; }

    // Called before the entries of each listed folder are reported, with the folder's path
    // and how many folders the search has listed (this one included) of those it knows so
    // far. A handler may end the search here by raising the silent stop.
    using TListFolderEvent = std::function<void(const AnsiString& Folder, std::size_t Listed, std::size_t Found)>;
    void SetOnListFolder(TListFolderEvent Value) { FOnListFolder = std::move(Value); }

    // For a caller that does not keep the path: called instead of OnFind, with the path lent
    // for the call only, which saves making a string for each entry of a big listing.
    using TFindPathEvent = std::function<void(const AnsiString& Path, const TSearchFileData& Data, bool& Continue)>;
    void SetOnFindPath(TFindPathEvent Value) { FOnFindPath = std::move(Value); }

    // True when the search ran to its end; false when it did not start (already running,
    // no OnFind or OnFindPath handler) or a handler stopped it.
    bool Search();

protected:
    virtual void DoFind(AnsiString Name, const TSearchFileData& Data, bool& Continue);
    virtual void DoFindDir(const AnsiString& Name, const TSearchFileData& Data, bool& Skip, bool& IgnoreSubDir);

private:
    class TVisitor;
    class TKeptListings;
    void Walk();
    // Offers the folder Name to OnFindDir and, unless skipped, takes it into the folder list.
    void OfferFolder(const AnsiString& Name, const TSearchFileData& Data, bool& IgnoreSubDir);
    void FolderRead(std::size_t Report, const TFolderEntries& Entries, bool Readable);
    void ListFolders(std::size_t End, const AnsiString& Mask, bool& Continue);
    void ListAsWalked(std::size_t Report, const TFolderEntries& Entries);
    void SearchInDir(AnsiString Dir, const AnsiString& Mask, bool& Continue, std::size_t DirIndex = SIZE_MAX);
    // Entries First to First + Count - 1 of one folder, and how to reach that folder for
    // their metadata: Open when it is open already, else opened at Folder.
    struct TListing {
        const TFolderEntries& Entries;
        std::size_t First;
        std::size_t Count;
        IFolder* Open;
        const AnsiString& Folder;
        bool FollowLink;
    };
    void ListEntries(const AnsiString& Dir, const TListing& Listing, const AnsiString& Mask, bool& Continue);

    TSearchDir* FSearchDir;
    std::unique_ptr<TKeptListings> FKept;
    std::size_t FKeptListingLimit = kDefaultKeptListingLimit;
    // The folders to list, in the order the walk found them.
    std::vector<AnsiString> FDirList;
    AnsiString FDirectory;
    bool FRecursive = false;
    bool FSearching = false;
    bool FListAsRead = false;
    // The running search lists its folders from inside the walk, with this mask and flag.
    bool FListingAsRead = false;
    const AnsiString* FMask = nullptr;
    bool* FContinue = nullptr;
    // The first folder of the folder list not listed yet.
    std::size_t FNextToList = 0;
    // A handler stopped the search from inside the walk, which takes the stop for its own.
    bool FStoppedInWalk = false;
    TListFolderEvent FOnListFolder;
    TFindPathEvent FOnFindPath;
    // The entry's path, made in one buffer for the whole search: lent to OnFindPath, copied
    // for OnFind.
    AnsiString FPath;
    AnsiString FSearchName;
    TEventSlot<TFindFileEvent> FOnFind;
    TEventSlot<TFindDirEvent> FOnFindDir;
    IFileSystem& FFileSystem;
};

} // namespace tv
