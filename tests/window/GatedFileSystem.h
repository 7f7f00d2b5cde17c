// A file system that holds a walk at one folder until the test opens the gate, so that a
// test can act while a background listing is known to be in the middle.
#pragma once

#include "testing/ForwardingFileSystem.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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
    // Closes the gate again for the next walk; a walk that was let through goes on.
    void Rearm() {
        std::lock_guard Lock(FMutex);
        FHeld = false;
        ++FRound;
    }
    void Open() {
        std::lock_guard Lock(FMutex);
        FOpenRound = FRound;
        FChanged.notify_all();
    }
    bool Opened() const {
        std::lock_guard Lock(FMutex);
        return FOpenRound == FRound;
    }

    using TForwardingFileSystem::FindFirstFile;
    // Reading the gated folder waits for the gate.
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) override {
        WaitAtGate(Folder);
        return FInner.FindFirstFile(Folder, Mask);
    }
    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink) override {
        WaitAtGate(Path);
        return Gate(FInner.OpenFolder(Path, FollowLink), Path);
    }

private:
    // A walk opens subfolders relative to their parents: those opens wait at the gate too.
    class TGatedFolder : public IFolder {
    public:
        TGatedFolder(TGatedFileSystem& Fs, std::unique_ptr<IFolder> Inner, AnsiString Path)
            : FFs(Fs), FInner(std::move(Inner)), FPath(std::move(Path)) {}
        bool Read(TFolderEntries& Entries) override { return FInner->Read(Entries); }
        std::unique_ptr<IFolder> OpenSubfolder(const char* Name) override {
            AnsiString Path = FPath;
            if (Path.empty() || Path.back() != FFs.PathDelimiter()) Path += FFs.PathDelimiter();
            Path += Name;
            FFs.WaitAtGate(Path);
            return FFs.Gate(FInner->OpenSubfolder(Name), Path);
        }
        TFindMetadata Metadata(const char* Name, bool IsDirectory) override {
            return FInner->Metadata(Name, IsDirectory);
        }

    private:
        TGatedFileSystem& FFs;
        std::unique_ptr<IFolder> FInner;
        const AnsiString FPath;
    };

    std::unique_ptr<IFolder> Gate(std::unique_ptr<IFolder> Folder, AnsiString Path) {
        if (!Folder) return nullptr;
        return std::make_unique<TGatedFolder>(*this, std::move(Folder), std::move(Path));
    }

    void WaitAtGate(const AnsiString& Folder) {
        if (Folder != FGated && Folder != FGated + PathDelimiter()) return;
        std::unique_lock Lock(FMutex);
        FHeld = true;
        FChanged.notify_all();
        const unsigned Round = FRound;
        FChanged.wait(Lock, [this, Round] { return FOpenRound >= Round; });
    }

    const AnsiString FGated;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    bool FHeld = false;
    // The gate is open to the walks that came in a round up to FOpenRound.
    unsigned FRound = 1;
    unsigned FOpenRound = 0;
};

// Opens the gate if it is still closed after a long while, so that code that waits for a
// held walk fails its test instead of hanging the run.
class TGateWatchdog {
public:
    explicit TGateWatchdog(TGatedFileSystem& Gated)
        : FThread([this, &Gated] {
              std::unique_lock Lock(FMutex);
              if (!FEnded.wait_for(Lock, std::chrono::seconds(10), [this] { return FDone; })) Gated.Open();
          }) {}
    ~TGateWatchdog() {
        {
            std::lock_guard Lock(FMutex);
            FDone = true;
        }
        FEnded.notify_all();
        FThread.join();
    }
    TGateWatchdog(const TGateWatchdog&) = delete;
    TGateWatchdog& operator=(const TGateWatchdog&) = delete;

private:
    std::mutex FMutex;
    std::condition_variable FEnded;
    bool FDone = false;
    std::thread FThread;
};

} // namespace tv::test
