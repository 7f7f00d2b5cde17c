// Folders read ahead on helper threads: the same events, folder failures and order as on one
// thread, also when folders vanish or can't be read where the helpers meet them first, and a
// stopped walk that joins a helper stuck in a read.
#include "search/SearchFile.h"

#include "testing/ForwardingFileSystem.h"
#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using tv::AnsiString;
using tv::IFileSystem;
using tv::IFolder;
using Strings = std::vector<std::string>;

// Set on the thread that walks: a read ahead on it is quiet too, but never hangs.
thread_local bool tWalking = false;

// A folder failure that only the walk may report where it comes to the folder: reads ahead
// are quiet.
class TFaultyFileSystem;

class TFaultyFolder final : public IFolder {
public:
    TFaultyFolder(TFaultyFileSystem& Fs, std::unique_ptr<IFolder> Inner, AnsiString Path)
        : FLive(Fs), FFs(Fs), FInner(std::move(Inner)), FPath(std::move(Path)) {}
    ~TFaultyFolder() override;
    bool Read(tv::TFolderEntries& Entries) override;
    std::unique_ptr<IFolder> OpenSubfolder(const char* Name) override;
    tv::TFindMetadata Metadata(const char* Name, bool IsDirectory) override { return FInner->Metadata(Name, IsDirectory); }

private:
    // Counts the folder as open until its inner folder is closed too: declared first, so
    // destroyed last.
    struct TLive {
        explicit TLive(TFaultyFileSystem& Fs);
        ~TLive();
        TFaultyFileSystem& Fs;
    } FLive;
    TFaultyFileSystem& FFs;
    std::unique_ptr<IFolder> FInner;
    AnsiString FPath;
};

// The in-memory tree, where some folders are listed by their parent but gone when opened,
// some can't be read, and one read may hang until the test lets it go.
class TFaultyFileSystem final : public tv::test::TForwardingFileSystem {
public:
    explicit TFaultyFileSystem(tv::TMemoryFileSystem& Inner) : TForwardingFileSystem(Inner) {}

    std::set<AnsiString> Vanished, Unreadable;
    // A helper's read of Hanging waits until the test lets it go, or the walk reads this.
    AnsiString Hanging, ReleaseWhenTheWalkReads;

    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink) override {
        if (Vanished.count(Path)) return Fail(Path, "gone");
        auto inner = FInner.OpenFolder(Path, FollowLink);
        if (!inner) return nullptr;
        return std::make_unique<TFaultyFolder>(*this, std::move(inner), Path);
    }

    std::nullptr_t Fail(const AnsiString& Path, const char* Why) {
        std::lock_guard lock(FMutex);
        if (tv::FolderErrorsQuiet()) {
            FQuiet.insert(Path);
            FChanged.notify_all();
        } else {
            Log.push_back("error " + Path + ": " + Why);
        }
        return nullptr;
    }
    void Reading(const AnsiString& Path) {
        std::unique_lock lock(FMutex);
        if (tv::FolderErrorsQuiet()) ++(tWalking ? FWalkReadsAhead : FHelperReads);
        if (tWalking && Path == ReleaseWhenTheWalkReads) {
            FRelease = true;
            FChanged.notify_all();
        }
        if (Path != Hanging) return;
        if (tWalking) {
            FWalkReadHanging = true;
            FChanged.notify_all();
        }
        if (!tv::FolderErrorsQuiet() || tWalking) return;
        FHung = true;
        FChanged.notify_all();
        // A safety net: a walk that waits for this read instead of reading on fails the test
        // after a while rather than hanging it.
        FChanged.wait_for(lock, std::chrono::seconds(20), [this] { return FRelease; });
        FHung = false;
        FChanged.notify_all();
    }

    // Waits until helpers met each of Paths failing; false after a long while.
    bool WaitForQuietFailures(const std::set<AnsiString>& Paths) {
        return WaitFor([&] {
            for (const AnsiString& p : Paths)
                if (!FQuiet.count(p)) return false;
            return true;
        });
    }
    // Closing this folder on the walk's thread lets the hanging read go.
    AnsiString ReleaseWhenTheWalkCloses;
    void Closing(const AnsiString& Path) {
        if (!tWalking || Path != ReleaseWhenTheWalkCloses) return;
        std::lock_guard lock(FMutex);
        FRelease = true;
        FChanged.notify_all();
    }
    int OpenFolders() {
        std::lock_guard lock(FMutex);
        return FOpen;
    }
    bool WaitUntilHung() {
        return WaitFor([this] { return FHung; });
    }
    // Until a helper hangs in Hanging (true) or the walk has read it itself (false), which a
    // loaded machine may bring: the walk reads ahead itself while it waits for a helper.
    bool WaitUntilHungUnlessTheWalkReadIt() {
        WaitFor([this] { return FHung || FWalkReadHanging; });
        return Hung();
    }
    bool Hung() {
        std::lock_guard lock(FMutex);
        return FHung;
    }
    bool ReleaseAndWait() {
        {
            std::lock_guard lock(FMutex);
            FRelease = true;
            FChanged.notify_all();
        }
        return WaitFor([this] { return !FHung; });
    }
    void Opened(int Change) {
        std::lock_guard lock(FMutex);
        FOpen += Change;
        FChanged.notify_all();
    }
    // Waits until no folder is open any more, on any thread.
    bool WaitUntilAllClosed() {
        return WaitFor([this] { return FOpen == 0; });
    }
    int HelperReads() {
        std::lock_guard lock(FMutex);
        return FHelperReads;
    }
    int WalkReadsAhead() {
        std::lock_guard lock(FMutex);
        return FWalkReadsAhead;
    }

    // Written on the walk's thread only.
    Strings Log;

private:
    template <class TDone>
    bool WaitFor(TDone Done) {
        std::unique_lock lock(FMutex);
        // A safety net for a broken build, not a timing: the condition comes at once.
        return FChanged.wait_for(lock, std::chrono::seconds(20), Done);
    }

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::set<AnsiString> FQuiet;
    int FHelperReads = 0;
    int FWalkReadsAhead = 0;
    int FOpen = 0;
    bool FHung = false;
    bool FWalkReadHanging = false;
    bool FRelease = false;
};

TFaultyFolder::~TFaultyFolder() { FFs.Closing(FPath); }

TFaultyFolder::TLive::TLive(TFaultyFileSystem& Fs) : Fs(Fs) { Fs.Opened(1); }
TFaultyFolder::TLive::~TLive() { Fs.Opened(-1); }

bool TFaultyFolder::Read(tv::TFolderEntries& Entries) {
    FFs.Reading(FPath);
    if (FFs.Unreadable.count(FPath)) {
        FFs.Fail(FPath, "unreadable");
        return false;
    }
    return FInner->Read(Entries);
}

std::unique_ptr<IFolder> TFaultyFolder::OpenSubfolder(const char* Name) {
    const AnsiString path = FPath + "/" + Name;
    if (FFs.Vanished.count(path)) return FFs.Fail(path, "gone");
    auto inner = FInner->OpenSubfolder(Name);
    if (!inner) return nullptr;
    return std::make_unique<TFaultyFolder>(FFs, std::move(inner), path);
}

// /r holds twelve folders s00 to s11, each with three files and two folders x0 and x1 of two
// files each.
void MakeTree(tv::TMemoryFileSystem& Fs) {
    for (int i = 0; i < 12; ++i) {
        const std::string s = "/r/s" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        for (int f = 0; f < 3; ++f) Fs.AddFile(s + "/f" + std::to_string(f));
        for (int x = 0; x < 2; ++x)
            for (int f = 0; f < 2; ++f) Fs.AddFile(s + "/x" + std::to_string(x) + "/g" + std::to_string(f));
    }
}

class FolderReadAheadTest : public ::testing::Test {
protected:
    FolderReadAheadTest() { MakeTree(Memory); }

    // The events of a recursive search of /r in one log. Before the walk offers the last
    // folder of /r, the other eleven are queued; with helpers it waits there until they
    // have met Ahead, so that those are read ahead for sure.
    Strings Run(unsigned Threads, const std::set<AnsiString>& Ahead) {
        Faulty.Log.clear();
        tv::TSearchFile search(nullptr, Faulty);
        search.SetRecursive(true);
        search.SetReadThreads(Threads);
        search.SetDirectory("/r");
        const AnsiString last = "/r/s11";
        search.SetOnFindDir([&](tv::TObject*, AnsiString Name, const tv::TSearchFileData&, bool&, bool&) {
            if (Name == last && Threads > 1) {
                EXPECT_TRUE(Faulty.WaitForQuietFailures(Ahead));
                if (!Faulty.Hanging.empty()) {
                    EXPECT_TRUE(Faulty.WaitUntilHung());
                }
            }
            Faulty.Log.push_back("dir " + Name);
        });
        search.SetOnFind([&](tv::TObject*, AnsiString Name, const tv::TSearchFileData&, bool&) {
            Faulty.Log.push_back("find " + Name);
        });
        tWalking = true;
        EXPECT_TRUE(search.Search());
        tWalking = false;
        EXPECT_EQ(Memory.OpenHandles(), 0);
        return Faulty.Log;
    }

    tv::TMemoryFileSystem Memory{tv::TMemoryFileSystem::TProfile::Posix};
    TFaultyFileSystem Faulty{Memory};
};

TEST_F(FolderReadAheadTest, FoldersThatVanishOrCantBeReadAheadAreReportedInTheWalksOrder) {
    Faulty.Vanished = {"/r/s03", "/r/s07/x1"};
    Faulty.Unreadable = {"/r/s05", "/r/s09/x0"};
    const Strings one = Run(1, {});
    // The walk reports each failure where it comes to the folder, once, in its order.
    Strings errors;
    for (const std::string& line : one)
        if (line.rfind("error ", 0) == 0) errors.push_back(line);
    EXPECT_EQ(errors, (Strings{"error /r/s03: gone", "error /r/s05: unreadable", "error /r/s07/x1: gone",
                               "error /r/s09/x0: unreadable"}));
    EXPECT_NE(std::find(one.begin(), one.end(), "find /r/s03"), one.end());
    EXPECT_EQ(std::find(one.begin(), one.end(), "find /r/s05/f0"), one.end());
    for (const unsigned threads : {2u, 8u}) {
        EXPECT_EQ(Run(threads, {"/r/s03", "/r/s05"}), one) << threads;
        EXPECT_GT(Faulty.HelperReads(), 0) << threads;
    }
}

// With the only helper held in /r/s02, the walk comes to it and reads the folders after it
// ahead itself instead of waiting; the helper is let go when the walk reads the last one.
TEST_F(FolderReadAheadTest, TheWalkReadsAheadItselfWhileTheHelperIsInARead) {
    const Strings one = Run(1, {});
    Faulty.Hanging = "/r/s02";
    Faulty.ReleaseWhenTheWalkReads = "/r/s11";
    EXPECT_EQ(Run(2, {}), one);
    EXPECT_GE(Faulty.WalkReadsAhead(), 9);
    EXPECT_TRUE(Faulty.WaitUntilAllClosed());
}

// A walk stopped while its helper is in a read ends only once that read has returned and the
// helper has left: nothing the helper returns to is gone, and nothing stays open. The read is
// let go when the walk, ending, closes the folders it queued (here /r/s01, parent of the
// queued /r/s01/x0); a walk that left its helper behind kept them open and returned first.
// A run in which the walk read /r/s00/x0 itself, as it may on a loaded machine, shows
// nothing of this and is run again.
TEST_F(FolderReadAheadTest, AStoppedWalkJoinsItsHelperInARead) {
    bool shown = false;
    for (int run = 0; run < 50 && !shown; ++run) {
        TFaultyFileSystem faulty{Memory};
        faulty.Hanging = "/r/s00/x0";
        faulty.ReleaseWhenTheWalkCloses = "/r/s01";
        std::atomic<bool> stop{false};
        tv::TSearchDir walk(nullptr, faulty);
        walk.SetReadThreads(2);
        walk.SetStopFlag(&stop);
        walk.SetBaseDir("/r");
        const AnsiString stopAt = "/r/s01/x1";
        walk.SetOnFind([&](tv::TObject*, const AnsiString& Name, const tv::TSearchFileData&, bool&, bool&) {
            if (Name == stopAt) {
                shown = faulty.WaitUntilHungUnlessTheWalkReadIt();
                stop = true;
            }
        });
        tWalking = true;
        EXPECT_FALSE(walk.Search());
        const bool hungAtReturn = faulty.Hung();
        const int openAtReturn = faulty.OpenFolders();
        tWalking = false;
        EXPECT_FALSE(hungAtReturn) << "the walk returned while its helper was still in a read";
        EXPECT_EQ(openAtReturn, 0);
        EXPECT_TRUE(faulty.ReleaseAndWait());
        EXPECT_TRUE(faulty.WaitUntilAllClosed());
    }
    EXPECT_TRUE(shown) << "no run had its helper in the read when the walk stopped";
}

} // namespace
