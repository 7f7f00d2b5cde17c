#include "SearchFile.h"

#include "platform/CodePage.h"

namespace tv {

namespace {

// Clears a searching flag however the search ends.
class TSearchingScope {
public:
    explicit TSearchingScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TSearchingScope() { FFlag = false; }
    TSearchingScope(const TSearchingScope&) = delete;
    TSearchingScope& operator=(const TSearchingScope&) = delete;

private:
    bool& FFlag;
};

bool IsDotEntry(const AnsiString& Name) { return Name == "." || Name == ".."; }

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
    FLastAccessTimeValid = Other.FLastAccessTimeValid;
    FLastAccessTime = Other.FLastAccessTime;
    FIsDirectory = Other.FIsDirectory;
    FIsReadOnly = Other.FIsReadOnly;
    FIsHidden = Other.FIsHidden;
    FIsSystem = Other.FIsSystem;
    FIsArchive = Other.FIsArchive;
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
    FLastAccessTimeValid = ConvertFileTime(*FFs, m.LastAccessTime, FLastAccessTime);
    FIsReadOnly = (m.Attributes & faReadOnly) != 0;
    FIsHidden = (m.Attributes & faHidden) != 0;
    FIsSystem = (m.Attributes & faSysFile) != 0;
    FIsArchive = (m.Attributes & faArchive) != 0;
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

// ---- TSearchDir ----

TSearchDir::TSearchDir(TComponent* Owner) : TSearchDir(Owner, DefaultFileSystem()) {}

TSearchDir::TSearchDir(TComponent* Owner, IFileSystem& Fs) : TComponent(Owner), FFileSystem(Fs) {}

bool TSearchDir::IsSubDir(IFindHandle& FindData) {
    return FindData.IsDirectory() && !IsDotEntry(FindData.FileName());
}

void TSearchDir::DoFind(const AnsiString& Name, const TSearchFileData& Data, bool& IgnoreSubDir, bool& Continue) {
    FOnFind.Call(this, Name, Data, IgnoreSubDir, Continue);
}

bool TSearchDir::Search() {
    if (FSearching || !FOnFind.Get()) return false;
    const AnsiString base = FFileSystem.GetFullPathName(FBaseDir);
    if (base.empty() || !FFileSystem.GetFileAttributes(base)) return false;
    TSearchingScope searching(FSearching);
    FQueue.clear();
    bool Continue = true;
    try {
        Walk(base, Continue);
    } catch (const EAbort&) {
        return false;
    }
    return true;
}

void TSearchDir::Walk(const AnsiString& Base, bool& Continue) {
    bool IgnoreSubDir = false;
    {
        // A drive root or a path ending in the delimiter may not be found: then the
        // starting entry is reported with the empty record.
        TSearchFileData data;
        const std::unique_ptr<IFindHandle> handle = FFileSystem.FindFirstFile(Base);
        if (handle) FillSearchFileData(FFileSystem, *handle, data);
        DoFind(Base, data, IgnoreSubDir, Continue);
    }
    if (!Continue) Abort();
    if (!IgnoreSubDir) FQueue.push_back(Base);

    const TCodePage codePage = FFileSystem.CodePage();
    const char delimiter = FFileSystem.PathDelimiter();
    while (!FQueue.empty()) {
        AnsiString dir = std::move(FQueue.front());
        FQueue.pop_front();
        if (!IsLastChar(codePage, dir, delimiter)) dir += delimiter;
        const std::unique_ptr<IFindHandle> handle = FFileSystem.FindFirstFile(dir, "*.*");
        if (!handle) continue;
        do {
            if (!IsSubDir(*handle)) continue;
            AnsiString path = dir + handle->FileName();
            IgnoreSubDir = false;
            TSearchFileData data;
            FillSearchFileData(FFileSystem, *handle, data);
            DoFind(path, data, IgnoreSubDir, Continue);
            if (!Continue) Abort();
            if (!IgnoreSubDir) FQueue.push_back(std::move(path));
        } while (handle->FindNext());
    }
}

// ---- TSearchFile ----

TSearchFile::TSearchFile(TComponent* Owner) : TSearchFile(Owner, DefaultFileSystem()) {}

TSearchFile::TSearchFile(TComponent* Owner, IFileSystem& Fs)
    : TComponent(Owner), FSearchDir(new TSearchDir(this, Fs)), FDirList(new TStringList), FFileSystem(Fs) {
    FSearchDir->SetOnFind([this](TObject* Sender, AnsiString Name, const TSearchFileData& Data, bool& IgnoreSubDir,
                                 bool& Continue) {
        SearchDirOnFind(Sender, std::move(Name), Data, IgnoreSubDir, Continue);
    });
}

TSearchFile::~TSearchFile() { delete FDirList; }

void TSearchFile::DoFind(AnsiString Name, const TSearchFileData& Data, bool& Continue) {
    FOnFind.Call(this, std::move(Name), Data, Continue);
}

void TSearchFile::DoFindDir(const AnsiString& Name, const TSearchFileData& Data, bool& Skip, bool& IgnoreSubDir) {
    FOnFindDir.Call(this, Name, Data, Skip, IgnoreSubDir);
}

void TSearchFile::SearchDirOnFind(TObject*, AnsiString Name, const TSearchFileData& Data, bool& IgnoreSubDir,
                                  bool&) {
    // The walker's Continue stays true: a folder handler stops the walk only by raising
    // the silent stop.
    bool Skip = false;
    DoFindDir(Name, Data, Skip, IgnoreSubDir);
    if (!Skip) FDirList->Add(Name);
}

bool TSearchFile::Search() {
    if (FSearching || !FOnFind.Get()) return false;
    TSearchingScope searching(FSearching);
    bool result = true;
    FDirList->Clear();
    bool Continue = true;
    try {
        if (FRecursive) {
            FSearchDir->SetBaseDir(FDirectory);
            FSearchDir->Search();
        } else {
            FDirList->Add(FFileSystem.GetFullPathName(FDirectory));
        }
        const AnsiString mask = FSearchName.empty() ? AnsiString("*.*") : FSearchName;
        const int count = FDirList->Count();
        for (int i = 0; i < count; ++i) SearchInDir(FDirList->Strings(i), mask, Continue);
    } catch (const EAbort&) {
        result = false;
    }
    return result;
}

void TSearchFile::SearchInDir(AnsiString Dir, const AnsiString& Mask, bool& Continue) {
    // A folder that could not be expanded is empty text; it must not become the root.
    if (Dir.empty()) return;
    if (!IsLastChar(FFileSystem.CodePage(), Dir, FFileSystem.PathDelimiter())) Dir += FFileSystem.PathDelimiter();
    const std::unique_ptr<IFindHandle> handle = FFileSystem.FindFirstFile(Dir, Mask);
    if (!handle) return;
    TSearchFileData data;
    do {
        const AnsiString& name = handle->FileName();
        if (!IsDotEntry(name)) {
            FillSearchFileData(FFileSystem, *handle, data);
            AnsiString path;
            path.reserve(Dir.size() + name.size());
            path.append(Dir).append(name);
            DoFind(std::move(path), data, Continue);
        }
        if (!Continue) Abort();
    } while (handle->FindNext());
}

} // namespace tv
