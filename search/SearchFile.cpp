#include "SearchFile.h"

#include "fs/CodePage.h"
#include "search/SearchParts.h"
#include "search/Walker.h"

#include <algorithm>
#include <vector>

namespace tv {

namespace {

// Runs an action however the scope ends.
template <class TAction>
class TOnExit {
public:
    explicit TOnExit(TAction Action) : FAction(std::move(Action)) {}
    ~TOnExit() { FAction(); }
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    TAction FAction;
};

} // namespace

// ---- TSearchFileData ----

TSearchFileData::TSearchFileData(const TSearchFileData& Other) { *this = Other; }

TSearchFileData& TSearchFileData::operator=(const TSearchFileData& Other) {
    if (this == &Other) return *this;
    Other.LoadAll();
    FFs = nullptr;
    FSource = nullptr;
    FNamesPending = FMetadataPending = false;
    FFileName = Other.FFileName;
    FShortName = Other.FShortName;
    FSize = Other.FSize;
    FCreationTimeValid = Other.FCreationTimeValid;
    FCreationTime = Other.FCreationTime;
    FLastWriteTimeValid = Other.FLastWriteTimeValid;
    FLastWriteTime = Other.FLastWriteTime;
    FLastWriteStamp = Other.FLastWriteStamp;
    FLastAccessTimeValid = Other.FLastAccessTimeValid;
    FLastAccessTime = Other.FLastAccessTime;
    FIsDirectory = Other.FIsDirectory;
    FIsReadOnly = Other.FIsReadOnly;
    FIsHidden = Other.FIsHidden;
    FIsSystem = Other.FIsSystem;
    FIsArchive = Other.FIsArchive;
    FIsSymLink = Other.FIsSymLink;
    return *this;
}

void TSearchFileData::LoadNames() const {
    FFileName = FSource->FileName();
    const AnsiString& alternate = FSource->AlternateFileName();
    FShortName = alternate.empty() ? FFileName : alternate;
    FIsDirectory = FSource->IsDirectory();
    FNamesPending = false;
}

void TSearchFileData::LoadMetadata() const {
    const TFindMetadata& m = FSource->Metadata();
    FSize = static_cast<std::int64_t>(m.Size);
    FCreationTimeValid = ConvertFileTime(*FFs, m.CreationTime, FCreationTime);
    FLastWriteTimeValid = ConvertFileTime(*FFs, m.LastWriteTime, FLastWriteTime);
    FLastWriteStamp = m.LastWriteTime;
    FLastAccessTimeValid = ConvertFileTime(*FFs, m.LastAccessTime, FLastAccessTime);
    FIsReadOnly = (m.Attributes & faReadOnly) != 0;
    FIsHidden = (m.Attributes & faHidden) != 0;
    FIsSystem = (m.Attributes & faSysFile) != 0;
    FIsArchive = (m.Attributes & faArchive) != 0;
    FIsSymLink = (m.Attributes & faSymLink) != 0;
    FMetadataPending = false;
}

void TSearchFileData::LoadAll() const {
    if (FNamesPending) LoadNames();
    if (FMetadataPending) LoadMetadata();
}

void FillSearchFileData(IFileSystem& Fs, IFindHandle& FindData, TSearchFileData& Data) {
    // Every field is read again from the new entry, so the old values need no clearing.
    Data.FFs = &Fs;
    Data.FSource = &FindData;
    Data.FNamesPending = true;
    Data.FMetadataPending = true;
}

bool ConvertFileTime(IFileSystem& Fs, TFileTime FileTime, TDateTime& DateTime) {
    TFileTime local = 0;
    std::uint16_t date = 0, time = 0;
    if (!Fs.FileTimeToLocalFileTime(FileTime, local) || !Fs.FileTimeToDosDateTime(local, date, time)) return false;
    try {
        const TDateTime day = EncodeDate(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
        DateTime = ComposeDateTime(day, EncodeTime(time >> 11, (time >> 5) & 0x3F, 2 * (time & 0x1F), 0));
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

AnsiString GetWindowsDirectory(IFileSystem& Fs) { return Fs.GetWindowsDirectory(); }
AnsiString GetSystemDirectory(IFileSystem& Fs) { return Fs.GetSystemDirectory(); }

// ---- TSearchFile ----

// What the walk of one search read of each collected folder, in one arena, within the
// search's limit; the listing takes a folder's entries from here instead of reading it again.
class TSearchFile::TKeptListings {
public:
    enum class TState : std::uint8_t { NotKept, Kept, Unreadable };
    struct TFolder {
        std::uint32_t First = 0;
        std::uint32_t Count = 0;
        TState State = TState::NotKept;
    };

    void Start(std::size_t Limit) {
        Release();
        // Entry offsets are 32 bits wide.
        FLimit = std::min<std::size_t>(Limit, 3u << 30);
        FFull = false;
    }
    void Release() {
        FEntries.Release();
        FScratch.Release();
        std::vector<std::size_t>().swap(FDirOfReport);
        std::vector<TFolder>().swap(FFolders);
    }

    // The walker's reports in order: where each folder went in the folder list, if anywhere.
    void Offered(std::size_t DirIndex) {
        FDirOfReport.push_back(DirIndex);
        if (DirIndex != SIZE_MAX && DirIndex >= FFolders.size()) FFolders.resize(DirIndex + 1);
    }
    std::size_t DirOfReport(std::size_t Report) const {
        return Report < FDirOfReport.size() ? FDirOfReport[Report] : SIZE_MAX;
    }

    void Read(std::size_t Report, const TFolderEntries& Entries, bool Readable) {
        if (Report >= FDirOfReport.size() || FDirOfReport[Report] == SIZE_MAX) return;
        TFolder& folder = FFolders[FDirOfReport[Report]];
        // What a read that failed partway gave is listed as any folder's entries.
        if (!Readable && Entries.Empty()) {
            folder.State = TState::Unreadable;
            return;
        }
        // Past the limit nothing more is kept, so that what is kept is a plain prefix.
        if (FFull || FEntries.Bytes() + Entries.Bytes() > FLimit) {
            FFull = true;
            return;
        }
        folder.First = static_cast<std::uint32_t>(FEntries.Count());
        folder.Count = static_cast<std::uint32_t>(Entries.Count());
        folder.State = TState::Kept;
        FEntries.Append(Entries, 0, Entries.Count());
    }

    // Whether the folder at DirIndex is the one the search was given: the walk's starting
    // folder, or the only folder of a search that does not walk.
    bool IsStart(std::size_t DirIndex) const {
        return FDirOfReport.empty() ? DirIndex == 0 : FDirOfReport[0] == DirIndex;
    }
    const TFolder* Find(std::size_t DirIndex) const {
        return DirIndex < FFolders.size() ? &FFolders[DirIndex] : nullptr;
    }
    const TFolderEntries& Entries() const { return FEntries; }
    // For a folder that was not kept, read now; its memory serves every such folder.
    TFolderEntries& Scratch() { return FScratch; }

private:
    TFolderEntries FEntries;
    TFolderEntries FScratch;
    std::vector<std::size_t> FDirOfReport;
    std::vector<TFolder> FFolders;
    std::size_t FLimit = 0;
    bool FFull = false;
};

TSearchFile::TSearchFile(TComponent* Owner) : TSearchFile(Owner, DefaultFileSystem()) {}

// Turns the walker's records into the component's events: each folder read is kept or listed
// at once, and each subfolder that the walk enters is offered to OnFindDir.
class TSearchFile::TVisitor final : public IWalkVisitor {
public:
    explicit TVisitor(TSearchFile& Owner) : FOwner(Owner) {}

    TWalkAnswer Folder(const TWalkFolder& Folder) override {
        FOwner.FolderRead(Folder.Visit, Folder.Entries, Folder.Readable);
        return TWalkAnswer::Continue;
    }
    TWalkAnswer Entry(const TWalkEntry& Entry) override {
        if (!Entry.Enters) return TWalkAnswer::Continue;
        FillSearchFileData(FOwner.FFileSystem, Entry.Handle, FData);
        bool IgnoreSubDir = false;
        FOwner.OfferFolder(Entry.Path, FData, IgnoreSubDir);
        return IgnoreSubDir ? TWalkAnswer::Prune : TWalkAnswer::Continue;
    }
    void Awaiting(const AnsiString& Folder) override { FOwner.FSearchDir->Awaiting(Folder); }

private:
    TSearchFile& FOwner;
    TSearchFileData FData;
};

TSearchFile::TSearchFile(TComponent* Owner, IFileSystem& Fs)
    : TComponent(Owner), FSearchDir(new TSearchDir(this, Fs)), FKept(new TKeptListings), FFileSystem(Fs) {}

TSearchFile::~TSearchFile() = default;

void TSearchFile::DoFind(AnsiString Name, const TSearchFileData& Data, bool& Continue) {
    FOnFind.Call(this, std::move(Name), Data, Continue);
}

void TSearchFile::DoFindDir(const AnsiString& Name, const TSearchFileData& Data, bool& Skip, bool& IgnoreSubDir) {
    FOnFindDir.Call(this, Name, Data, Skip, IgnoreSubDir);
}

void TSearchFile::OfferFolder(const AnsiString& Name, const TSearchFileData& Data, bool& IgnoreSubDir) {
    bool Skip = false;
    DoFindDir(Name, Data, Skip, IgnoreSubDir);
    if (!Skip) FDirList.push_back(Name);
    FKept->Offered(Skip ? SIZE_MAX : FDirList.size() - 1);
}

void TSearchFile::FolderRead(std::size_t Report, const TFolderEntries& Entries, bool Readable) {
    if (FListingAsRead)
        ListAsWalked(Report, Entries);
    else
        FKept->Read(Report, Entries, Readable);
}

// Collects the folders from the starting one down, offering each to OnFindDir. A folder
// handler ends the walk by raising the silent stop, and the folders collected so far are
// listed all the same; so does the stop flag.
void TSearchFile::Walk() {
    FSearchDir->SetBaseDir(FDirectory);
    const AnsiString base = FSearchDir->StartPath();
    if (base.empty()) return;
    try {
        bool IgnoreSubDir = false;
        FSearchDir->OfferStart(base, [&](const TSearchFileData& Data) { OfferFolder(base, Data, IgnoreSubDir); });
        if (IgnoreSubDir) return;
        TVisitor visitor(*this);
        FSearchDir->WalkBelow(base, visitor);
    } catch (const EAbort&) {
    }
}

bool TSearchFile::Search() {
    if (FSearching || (!FOnFind.Get() && !FOnFindPath)) return false;
    TSearchingScope searching(FSearching);
    bool result = true;
    FDirList.clear();
    FKept->Start(FKeptListingLimit);
    const TOnExit release([this] { FKept->Release(); });
    // Directory and Recursive are taken now, the mask when the collected folders are listed:
    // after the walk, so that a folder handler may still set it, or now when they are listed
    // as read.
    AnsiString mask;
    const auto takeMask = [this, &mask] { mask = FSearchName.empty() ? AnsiString("*.*") : FSearchName; };
    bool Continue = true;
    FMask = &mask;
    FContinue = &Continue;
    FNextToList = 0;
    FListingAsRead = FRecursive && FListAsRead;
    if (FListingAsRead) takeMask();
    FStoppedInWalk = false;
    const TOnExit done([this] {
        FListingAsRead = false;
        FMask = nullptr;
        FContinue = nullptr;
    });
    try {
        if (FRecursive) {
            Walk();
            if (FStoppedInWalk) return false;
        } else {
            FDirList.push_back(FFileSystem.GetFullPathName(FDirectory));
        }
        if (!FListingAsRead) takeMask();
        // What the walk did not read (all of it, unless listed as read) is read now.
        ListFolders(FDirList.size(), mask, Continue);
    } catch (const EAbort&) {
        result = false;
    }
    return result;
}

// Lists the folders from the next one up to End, reading each.
void TSearchFile::ListFolders(std::size_t End, const AnsiString& Mask, bool& Continue) {
    for (; FNextToList < End; ++FNextToList) {
        if (FOnListFolder) FOnListFolder(FDirList[FNextToList], FNextToList + 1, FDirList.size());
        SearchInDir(FDirList[FNextToList], Mask, Continue, FNextToList);
    }
}

// The walk has just read the folder it offered as Report: its entries are listed now, from
// what the walk read, before the walk goes on. A folder that the walk does not enter comes
// between those it reads, and is read in its turn.
void TSearchFile::ListAsWalked(std::size_t Report, const TFolderEntries& Entries) {
    const std::size_t dirIndex = FKept->DirOfReport(Report);
    if (dirIndex == SIZE_MAX) return;
    try {
        ListFolders(dirIndex, *FMask, *FContinue);
        FNextToList = dirIndex + 1;
        const AnsiString& folder = FDirList[dirIndex];
        if (FOnListFolder) FOnListFolder(folder, dirIndex + 1, FDirList.size());
        if (Entries.Empty()) return;
        const AnsiString dir = IncludeTrailingDelimiter(FFileSystem.CodePage(), folder, FFileSystem.PathDelimiter());
        ListEntries(dir, {Entries, 0, Entries.Count(), nullptr, folder, Report == 0}, *FMask, *FContinue);
    } catch (const EAbort&) {
        FStoppedInWalk = true;
        throw;
    }
}

void TSearchFile::SearchInDir(AnsiString Dir, const AnsiString& Mask, bool& Continue, std::size_t DirIndex) {
    // A folder that could not be expanded is empty text; it must not become the root.
    if (Dir.empty()) return;
    // Only the folder that the search was given may be reached through a link (as the walk
    // entered it); the path to open is the one the walk used, without a delimiter added.
    const bool followLink = FKept->IsStart(DirIndex);
    const AnsiString folder = Dir;
    Dir = IncludeTrailingDelimiter(FFileSystem.CodePage(), std::move(Dir), FFileSystem.PathDelimiter());
    const TKeptListings::TFolder* kept = FKept->Find(DirIndex);
    if (kept && kept->State == TKeptListings::TState::Unreadable) return;
    if (kept && kept->State == TKeptListings::TState::Kept) {
        ListEntries(Dir, {FKept->Entries(), kept->First, kept->Count, nullptr, folder, followLink}, Mask, Continue);
        return;
    }
    TFolderEntries& entries = FKept->Scratch();
    entries.Clear();
    const std::unique_ptr<IFolder> open = FFileSystem.OpenFolder(folder, followLink);
    if (!open) return;
    // A read that fails partway is said by the file system; what it gave is listed.
    open->Read(entries);
    ListEntries(Dir, {entries, 0, entries.Count(), open.get(), folder, followLink}, Mask, Continue);
}

void TSearchFile::ListEntries(const AnsiString& Dir, const TListing& Listing, const AnsiString& Mask,
                              bool& Continue) {
    const bool matchAll = Mask == "*.*";
    const TCodePage codePage = FFileSystem.CodePage();
    const bool ignoreCase = FFileSystem.NamesIgnoreCase();
    TListedEntry entry(FFileSystem, Listing.Entries, Listing.Open, Listing.Folder, Listing.FollowLink);
    TSearchFileData data;
    for (std::size_t i = Listing.First; i < Listing.First + Listing.Count; ++i) {
        const std::string_view name = Listing.Entries.Name(i);
        if (!matchAll && !MatchesMask(codePage, name, Mask, ignoreCase)) continue;
        entry.MoveTo(i);
        FillSearchFileData(FFileSystem, entry, data);
        FPath.assign(Dir).append(name);
        if (FOnFindPath)
            FOnFindPath(FPath, data, Continue);
        else
            DoFind(FPath, data, Continue);
        if (!Continue) Abort();
    }
}

} // namespace tv
