// A file system that holds a walk at one folder until the test opens the gate, so that a
// test can act while a background listing is known to be in the middle.
#pragma once

#include "testing/ForwardingFileSystem.h"

#include <condition_variable>
#include <mutex>

namespace tv::test {

class TGatedFileSystem : public TForwardingFileSystem {
public:
    TGatedFileSystem(IFileSystem& Inner, AnsiString Gated) : TForwardingFileSystem(Inner), FGated(std::move(Gated)) {}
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

    using TForwardingFileSystem::FindFirstFile;
    // Reading the gated folder waits for the gate.
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) override {
        WaitAtGate(Folder);
        return FInner.FindFirstFile(Folder, Mask);
    }
    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink) override {
        WaitAtGate(Path);
        return FInner.OpenFolder(Path, FollowLink);
    }

private:
    void WaitAtGate(const AnsiString& Folder) {
        if (Folder != FGated && Folder != FGated + PathDelimiter()) return;
        std::unique_lock Lock(FMutex);
        FHeld = true;
        FChanged.notify_all();
        FChanged.wait(Lock, [this] { return FOpen; });
    }

    const AnsiString FGated;
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FHeld = false;
    bool FOpen = false;
};

} // namespace tv::test
