/*
 * Walks the folders below a base directory and offers the base and then each subfolder entered to
 * the OnFind handler. Search checks that it can run, resolves the base and calls Walk, which
 * offers the base itself before a TWalker reports the rest through TVisitor. The handler's two
 * flags steer the walk: one prunes a subfolder, the other ends everything.
 */
#include "SearchFile.h"

#include "search/SearchParts.h"
#include "search/Walker.h"

namespace tv {

// Turns the walker's records into the component's events and answers: a subfolder that the
// walk enters is offered to OnFind, the rest pass.
class TSearchDir::TVisitor final : public IWalkVisitor {
public:
    explicit TVisitor(TSearchDir& Owner) : FOwner(Owner) {}

    TWalkAnswer Folder(const TWalkFolder&) override { return TWalkAnswer::Continue; }
    TWalkAnswer Entry(const TWalkEntry& Entry) override {
        if (!Entry.Enters) return TWalkAnswer::Continue;
        // FData only points at the entry's handle and loads fields when they are asked for; a
        // handler that keeps the record must copy it, which loads them all.
        FillSearchFileData(FOwner.FFileSystem, Entry.Handle, FData);
        bool IgnoreSubDir = false, Continue = true;
        FOwner.DoFind(Entry.Path, FData, IgnoreSubDir, Continue);
        // Stopping wins over pruning when the handler sets both.
        if (!Continue) return TWalkAnswer::Stop;
        return IgnoreSubDir ? TWalkAnswer::Prune : TWalkAnswer::Continue;
    }
    void Awaiting(const AnsiString& Folder) override { FOwner.Awaiting(Folder); }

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
    // A handler that calls Search again during a search gets false instead of a nested walk.
    if (FSearching || !FOnFind.Get()) return false;
    const AnsiString base = StartPath();
    if (base.empty()) return false;
    TSearchingScope searching(FSearching);
    try {
        return Walk(base);
    } catch (const EAbort&) {
        // A handler may also end the search by raising EAbort, which gives the same false as
        // clearing Continue.
        return false;
    }
}

AnsiString TSearchDir::StartPath() const {
    AnsiString base = FFileSystem.GetFullPathName(FBaseDir);
    // A base whose attributes cannot be read becomes empty text, which callers take as nothing to
    // search.
    if (!base.empty() && !FFileSystem.GetFileAttributes(base)) base.clear();
    return base;
}

void TSearchDir::OfferStart(const AnsiString& Base, const std::function<void(const TSearchFileData&)>& Offer) {
    // A drive root or a path ending in the delimiter may not be found: then the starting
    // entry is offered with the empty record.
    TSearchFileData data;
    const std::unique_ptr<IFindHandle> handle = FFileSystem.FindFirstFile(Base);
    if (handle) FillSearchFileData(FFileSystem, *handle, data);
    // The handle must live until Offer returns, because data reads from it on demand.
    Offer(data);
}

bool TSearchDir::WalkBelow(const AnsiString& Base, IWalkVisitor& Visitor) {
    TWalker walker(FFileSystem, Visitor);
    walker.SetReadThreads(FReadThreads);
    walker.SetStopToken(FStopFlag);
    return walker.Walk(Base);
}

void TSearchDir::Awaiting(const AnsiString& Folder) {
    if (FOnFolderWait) FOnFolderWait(Folder);
}

bool TSearchDir::Walk(const AnsiString& Base) {
    bool IgnoreSubDir = false, Continue = true;
    OfferStart(Base, [&](const TSearchFileData& Data) { DoFind(Base, Data, IgnoreSubDir, Continue); });
    if (!Continue) return false;
    // Ignoring the subfolders of the base leaves nothing to walk, which counts as a completed
    // search.
    if (IgnoreSubDir) return true;
    TVisitor visitor(*this);
    return WalkBelow(Base, visitor);
}

} // namespace tv
