// A file system that holds a walk at one folder until the test opens the gate, so that a
// test can act while a background listing is known to be in the middle.
#pragma once

#include "fs/FileSystem.h"

#include <condition_variable>
#include <mutex>

namespace tv::test {

class TGatedFileSystem : public IFileSystem {
public:
    TGatedFileSystem(IFileSystem& Inner, AnsiString Gated) : FInner(Inner), FGated(std::move(Gated)) {}
    ~TGatedFileSystem() override { Open(); }

    // Blocks the calling (test) thread until a walk waits at the gate.
    void WaitUntilHeld() {
        std::unique_lock Lock(FMutex);
        FChanged.wait(Lock, [this] { return FHeld; });
    }
    // Closes the gate again for the next walk.
    void Rearm() {
        std::lock_guard Lock(FMutex);
        FHeld = false;
        FOpen = false;
    }
    void Open() {
        std::lock_guard Lock(FMutex);
        FOpen = true;
        FChanged.notify_all();
    }

    char PathDelimiter() const override { return FInner.PathDelimiter(); }
    TCodePage CodePage() const override { return FInner.CodePage(); }
    AnsiString GetFullPathName(const AnsiString& Path) override { return FInner.GetFullPathName(Path); }
    std::optional<std::uint32_t> GetFileAttributes(const AnsiString& Path) override {
        return FInner.GetFileAttributes(Path);
    }
    // Reading the gated folder waits for the gate.
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) override {
        WaitAtGate(Folder);
        return FInner.FindFirstFile(Folder, Mask);
    }
    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink) override {
        WaitAtGate(Path);
        return FInner.OpenFolder(Path, FollowLink);
    }
    std::size_t OpenFolderBudget() const override { return FInner.OpenFolderBudget(); }
    bool NamesIgnoreCase() const override { return FInner.NamesIgnoreCase(); }
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Path) override { return FInner.FindFirstFile(Path); }
    bool FileTimeToLocalFileTime(TFileTime Utc, TFileTime& Local) override {
        return FInner.FileTimeToLocalFileTime(Utc, Local);
    }
    void SetOnFolderError(TFolderErrorEvent Handler) override { FInner.SetOnFolderError(std::move(Handler)); }

private:
    void WaitAtGate(const AnsiString& Folder) {
        if (Folder != FGated && Folder != FGated + PathDelimiter()) return;
        std::unique_lock Lock(FMutex);
        FHeld = true;
        FChanged.notify_all();
        FChanged.wait(Lock, [this] { return FOpen; });
    }

    IFileSystem& FInner;
    const AnsiString FGated;
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FHeld = false;
    bool FOpen = false;
};

} // namespace tv::test
