// How many folder reads a walk keeps in flight: by default many once reads are seen to wait
// (a share), and exactly the count asked for when one is set; the walk's order is the same.
#include "search/SearchFile.h"

#include "testing/ForwardingFileSystem.h"
#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using tv::AnsiString;
using tv::IFolder;
using Strings = std::vector<std::string>;

// Reads that wait, as on a share: each read sleeps until Wanted reads are in flight at once
// or, failing that, for its patience (the read was slow; no figure depends on how slow). Once
// Wanted were in flight, reads wait no more, so a long patience costs only the reads before.
class TWaitingFileSystem final : public tv::test::TForwardingFileSystem {
public:
    TWaitingFileSystem(tv::TMemoryFileSystem& Inner, int Wanted) : TForwardingFileSystem(Inner), FWanted(Wanted) {}

    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink) override {
        return Wrap(FInner.OpenFolder(Path, FollowLink));
    }
    std::unique_ptr<IFolder> Wrap(std::unique_ptr<IFolder> Inner) {
        if (!Inner) return nullptr;
        return std::make_unique<TFolder>(*this, std::move(Inner));
    }
    void Wait() {
        std::unique_lock lock(FMutex);
        FPeak = std::max(FPeak, ++FInFlight);
        FChanged.notify_all();
        if (FPeak < FWanted) FChanged.wait_for(lock, FPatience, [this] { return FInFlight >= FWanted; });
        --FInFlight;
    }
    // A machine under load may take long to start the next reader: a patience much longer than
    // a read keeps the readers' overlap from depending on it.
    void SetPatience(std::chrono::milliseconds Value) {
        std::lock_guard lock(FMutex);
        FPatience = Value;
    }
    int Peak() {
        std::lock_guard lock(FMutex);
        return FPeak;
    }

private:
    class TFolder final : public IFolder {
    public:
        TFolder(TWaitingFileSystem& Fs, std::unique_ptr<IFolder> Inner) : FFs(Fs), FInner(std::move(Inner)) {}
        bool Read(tv::TFolderEntries& Entries) override {
            FFs.Wait();
            return FInner->Read(Entries);
        }
        std::unique_ptr<IFolder> OpenSubfolder(const char* Name) override {
            return FFs.Wrap(FInner->OpenSubfolder(Name));
        }
        tv::TFindMetadata Metadata(const char* Name, bool IsDirectory) override {
            return FInner->Metadata(Name, IsDirectory);
        }

    private:
        TWaitingFileSystem& FFs;
        std::unique_ptr<IFolder> FInner;
    };

    const int FWanted;
    std::mutex FMutex;
    std::condition_variable FChanged;
    int FInFlight = 0;
    int FPeak = 0;
    std::chrono::milliseconds FPatience{2};
};

constexpr int kWanted = 12;

class ReadsInFlightTest : public ::testing::Test {
protected:
    // /r holds 48 folders of 4 folders of a file each.
    ReadsInFlightTest() {
        for (int i = 0; i < 48; ++i)
            for (int j = 0; j < 4; ++j) Memory.AddFile("/r/d" + std::to_string(i) + "/e" + std::to_string(j) + "/f");
    }

    Strings Walk(unsigned Threads) {
        Strings found;
        tv::TSearchDir walk(nullptr, Waiting);
        walk.SetReadThreads(Threads);
        walk.SetBaseDir("/r");
        walk.SetOnFind([&](tv::TObject*, AnsiString Name, const tv::TSearchFileData&, bool&, bool&) {
            found.push_back(Name);
        });
        EXPECT_TRUE(walk.Search());
        return found;
    }

    tv::TMemoryFileSystem Memory{tv::TMemoryFileSystem::TProfile::Posix};
    TWaitingFileSystem Waiting{Memory, kWanted};
};

TEST_F(ReadsInFlightTest, ByDefaultReadsThatWaitAreKeptManyInFlightInTheSameOrder) {
    if (tv::AvailableCores() >= kWanted) GTEST_SKIP() << "one thread per core already reads " << kWanted << " at once";
    const Strings one = Walk(1);
    EXPECT_EQ(Waiting.Peak(), 1);
    Waiting.SetPatience(std::chrono::milliseconds(200));
    EXPECT_EQ(Walk(0), one);
    EXPECT_GE(Waiting.Peak(), kWanted);
}

TEST_F(ReadsInFlightTest, ASetThreadCountIsKeptWhenReadsWait) {
    for (const unsigned threads : {2u, 4u}) {
        Walk(threads);
        EXPECT_LE(Waiting.Peak(), static_cast<int>(threads)) << threads;
        EXPECT_GE(Waiting.Peak(), 2) << threads;
    }
}

} // namespace
