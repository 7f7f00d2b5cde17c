#include "SearchFile.h"

#include "search/SearchParts.h"
#include "search/Walker.h"

namespace tv {

// Turns the walker's visits into the component's events and answers.
class TSearchDir::TVisitor final : public IWalkVisitor {
public:
    explicit TVisitor(TSearchDir& Owner) : FOwner(Owner) {}

    TWalkAnswer Folder(const TWalkFolder& Folder) override {
        if (FOwner.FOnFolderRead) FOwner.FOnFolderRead(Folder.Visit, Folder.Entries, Folder.Readable);
        return TWalkAnswer::Continue;
    }
    TWalkAnswer Subfolder(const TWalkSubfolder& Subfolder) override {
        FillSearchFileData(FOwner.FFileSystem, Subfolder.Entry, FData);
        bool IgnoreSubDir = false, Continue = true;
        FOwner.DoFind(Subfolder.Path, FData, IgnoreSubDir, Continue);
        if (!Continue) return TWalkAnswer::Stop;
        return IgnoreSubDir ? TWalkAnswer::Prune : TWalkAnswer::Continue;
    }
    void Awaiting(const AnsiString& Folder) override {
        if (FOwner.FOnFolderWait) FOwner.FOnFolderWait(Folder);
    }

private:
    TSearchDir& FOwner;
    TSearchFileData FData;
};

TSearchDir::TSearchDir(TComponent* Owner) : TSearchDir(Owner, DefaultFileSystem()) {}

TSearchDir::TSearchDir(TComponent* Owner, IFileSystem& Fs) : TComponent(Owner), FFileSystem(Fs) {}

void TSearchDir::DoFind(const AnsiString& Name, const TSearchFileData& Data, bool& IgnoreSubDir, bool& Continue) {
    FOnFind.Call(this, Name, Data, IgnoreSubDir, Continue);
}

bool TSearchDir::Search() {
    if (FSearching || !FOnFind.Get()) return false;
    const AnsiString base = FFileSystem.GetFullPathName(FBaseDir);
    if (base.empty() || !FFileSystem.GetFileAttributes(base)) return false;
    TSearchingScope searching(FSearching);
    try {
        return Walk(base);
    } catch (const EAbort&) {
        return false;
    }
}

bool TSearchDir::Walk(const AnsiString& Base) {
    bool IgnoreSubDir = false, Continue = true;
    {
        // A drive root or a path ending in the delimiter may not be found: then the
        // starting entry is reported with the empty record.
        TSearchFileData data;
        const std::unique_ptr<IFindHandle> handle = FFileSystem.FindFirstFile(Base);
        if (handle) FillSearchFileData(FFileSystem, *handle, data);
        DoFind(Base, data, IgnoreSubDir, Continue);
    }
    if (!Continue) return false;
    if (IgnoreSubDir) return true;
    TVisitor visitor(*this);
    TWalker walker(FFileSystem, visitor);
    walker.SetReadThreads(FReadThreads);
    walker.SetStopToken(FStopFlag);
    return walker.Walk(Base);
}

} // namespace tv
