// Pieces that the walk and the search components share: an entry of a folder read whole seen
// through the find interface, and the flag of a running search.
#pragma once

#include "fs/FileSystem.h"

#include <memory>
#include <string_view>

namespace tv {

inline bool IsDotEntry(std::string_view Name) { return Name == "." || Name == ".."; }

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

// Stands on one entry of folders read whole, for FillSearchFileData. The folder that gives
// the entry's metadata is the one being read, or else opened by its path on the first
// metadata read, so that a listing from kept entries opens nothing unless a handler asks.
class TListedEntry final : public IFindHandle {
public:
    TListedEntry(IFileSystem& Fs, const TFolderEntries& Entries, IFolder* Open, const AnsiString& Path,
                 bool FollowLink)
        : FFs(Fs), FEntries(Entries), FOpen(Open), FPath(Path), FFollowLink(FollowLink) {}

    void MoveTo(std::size_t Index) {
        FIndex = Index;
        FNameSet = false;
        FHaveMetadata = false;
    }

    const AnsiString& FileName() const override {
        if (!FNameSet) {
            FName.assign(FEntries.Name(FIndex));
            FNameSet = true;
        }
        return FName;
    }
    const AnsiString& AlternateFileName() const override {
        FAlternate.assign(FEntries.AlternateName(FIndex));
        return FAlternate;
    }
    bool IsDirectory() override { return FEntries.IsDirectory(FIndex); }

    const TFindMetadata& Metadata() override {
        // Read with the folder where the walk was asked to.
        if (FEntries.HasMetadata()) return FEntries.Metadata(FIndex);
        if (!FHaveMetadata) {
            if (IFolder* folder = Folder()) {
                FMetadata = folder->Metadata(FileName().c_str(), IsDirectory());
            } else {
                FMetadata = TFindMetadata{};
                if (IsDirectory()) FMetadata.Attributes = faDirectory;
            }
            FHaveMetadata = true;
        }
        return FMetadata;
    }
    bool FindNext() override { return false; }

private:
    IFolder* Folder() {
        if (!FOpen && !FOpenTried) {
            FOpenTried = true;
            FOwned = FFs.OpenFolder(FPath, FFollowLink);
            FOpen = FOwned.get();
        }
        return FOpen;
    }

    IFileSystem& FFs;
    const TFolderEntries& FEntries;
    IFolder* FOpen;
    const AnsiString& FPath;
    bool FFollowLink;
    std::unique_ptr<IFolder> FOwned;
    bool FOpenTried = false;
    std::size_t FIndex = 0;
    mutable AnsiString FName;
    mutable bool FNameSet = false;
    mutable AnsiString FAlternate;
    bool FHaveMetadata = false;
    TFindMetadata FMetadata;
};

} // namespace tv
