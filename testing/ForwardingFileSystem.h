// A file system that hands every call to another one: test doubles override what they watch.
#pragma once

#include "fs/FileSystem.h"

namespace tv::test {

// Passes each call on unchanged to the file system behind it and keeps no state but the reference
// to it, so that object must outlive this one. A subclass overrides single methods and calls
// FInner for the real answer.
class TForwardingFileSystem : public IFileSystem {
public:
    explicit TForwardingFileSystem(IFileSystem& Inner) : FInner(Inner) {}

    char PathDelimiter() const override { return FInner.PathDelimiter(); }
    TCodePage CodePage() const override { return FInner.CodePage(); }
    AnsiString GetFullPathName(const AnsiString& Path) override { return FInner.GetFullPathName(Path); }
    std::optional<std::uint32_t> GetFileAttributes(const AnsiString& Path) override {
        return FInner.GetFileAttributes(Path);
    }
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) override {
        return FInner.FindFirstFile(Folder, Mask);
    }
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Path) override { return FInner.FindFirstFile(Path); }
    // The folder returned is the inner one's own: later calls on it bypass this object, unless an
    // override wraps the folder as well.
    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink) override {
        return FInner.OpenFolder(Path, FollowLink);
    }
    std::optional<TFolderIdentity> FolderIdentity(const AnsiString& Path, bool FollowLink) override {
        return FInner.FolderIdentity(Path, FollowLink);
    }
    std::size_t OpenFolderBudget() const override { return FInner.OpenFolderBudget(); }
    bool NamesIgnoreCase() const override { return FInner.NamesIgnoreCase(); }
    bool FileTimeToLocalFileTime(TFileTime Utc, TFileTime& Local) override {
        return FInner.FileTimeToLocalFileTime(Utc, Local);
    }
    // The inner file system gets the handler; nothing of it is kept here, so a subclass has no
    // handler of its own to call.
    void SetOnFolderError(TFolderErrorEvent Handler) override { FInner.SetOnFolderError(std::move(Handler)); }

protected:
    IFileSystem& FInner;
};

} // namespace tv::test
