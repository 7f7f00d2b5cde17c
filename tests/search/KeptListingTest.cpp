// The search reads each folder once: the listing takes what the walk read, within a memory
// limit, and gives the same events whatever the limit.
#include "search/SearchFile.h"

#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tv::TMemoryFileSystem;
using tv::TSearchFile;
using tv::TSearchFileData;
using Strings = std::vector<std::string>;

// "表" in CP932: its trail byte has the value of "\".
const std::string kHyo = "\x95\x5C";

class KeptListingTest : public testing::Test {
protected:
    KeptListingTest() : Fs(TMemoryFileSystem::TProfile::Windows), Search(nullptr, Fs) {
        tv::TMemoryEntryInfo shortNamed;
        shortNamed.ShortName = "LONGFI~1.TXT";
        shortNamed.Size = 12;
        Fs.AddFile("C:\\A\\long file.txt", shortNamed);
        Fs.AddFolder("C:\\A\\" + kHyo);
        Fs.AddFile("C:\\A\\" + kHyo + "\\inside.txt");
        Fs.AddFolder("C:\\A\\" + kHyo + "\\deeper");
        Fs.AddFile("C:\\A\\" + kHyo + "\\deeper\\last");
        Fs.AddFolder("C:\\A\\skipped");
        Fs.AddFile("C:\\A\\skipped\\hidden away");
        Fs.AddFolder("C:\\A\\skipped\\below");
        Fs.AddFile("C:\\A\\skipped\\below\\found");
        Fs.AddFolder("C:\\A\\not entered");
        Fs.AddFile("C:\\A\\not entered\\listed");
        Fs.AddFolder("C:\\A\\not entered\\never");
        Search.SetDirectory("C:\\A");
        Search.SetRecursive(true);
        Search.SetOnFindDir([this](tv::TObject*, std::string name, const TSearchFileData& data, bool& Skip,
                                   bool& Ignore) {
            Log.push_back("dir " + name + " " + data.FileName());
            Skip = name == "C:\\A\\skipped";
            Ignore = name == "C:\\A\\not entered";
        });
        Search.SetOnFind([this](tv::TObject*, std::string name, const TSearchFileData& data, bool&) {
            Log.push_back("find " + name + " " + data.ShortName() + (data.IsDirectory() ? " <dir>" : ""));
        });
    }
    ~KeptListingTest() override { EXPECT_EQ(Fs.OpenHandles(), 0) << "a folder was left open"; }

    Strings Run() {
        Log.clear();
        EXPECT_TRUE(Search.Search());
        return Log;
    }

    TMemoryFileSystem Fs;
    TSearchFile Search;
    Strings Log;
};

TEST_F(KeptListingTest, EveryFolderIsReadOnceAndTheEventsDoNotDependOnTheLimit) {
    const Strings expected{
        "dir C:\\A A",
        "dir C:\\A\\" + kHyo + " " + kHyo,
        "dir C:\\A\\skipped skipped",
        "dir C:\\A\\not entered not entered",
        "dir C:\\A\\" + kHyo + "\\deeper deeper",
        "dir C:\\A\\skipped\\below below",
        "find C:\\A\\long file.txt LONGFI~1.TXT",
        "find C:\\A\\" + kHyo + " " + kHyo + " <dir>",
        "find C:\\A\\skipped skipped <dir>",
        "find C:\\A\\not entered not entered <dir>",
        "find C:\\A\\" + kHyo + "\\inside.txt inside.txt",
        "find C:\\A\\" + kHyo + "\\deeper deeper <dir>",
        "find C:\\A\\not entered\\listed listed",
        "find C:\\A\\not entered\\never never <dir>",
        "find C:\\A\\" + kHyo + "\\deeper\\last last",
        "find C:\\A\\skipped\\below\\found found",
    };
    // The walk reads five folders (not the one it must not enter); the listing needs five
    // (not the skipped one), of which only "not entered" was not read by the walk.
    struct Case {
        std::size_t limit;
        std::size_t openFolders;
        int reads;
    };
    const Case cases[] = {
        {TSearchFile::kDefaultKeptListingLimit, 64, 5 + 1},
        {TSearchFile::kDefaultKeptListingLimit, 0, 5 + 1},
        {0, 64, 5 + 5},
        {1, 1, 5 + 5},
        {70, 64, 5 + 4}, // the starting folder's 70 bytes fit, nothing after them
        {SIZE_MAX, 64, 5 + 1},
    };
    for (const Case& c : cases) {
        Search.SetKeptListingLimit(c.limit);
        Fs.SetOpenFolderBudget(c.openFolders);
        const int before = Fs.FolderReads();
        EXPECT_EQ(Run(), expected) << c.limit << " " << c.openFolders;
        EXPECT_EQ(Fs.FolderReads() - before, c.reads) << c.limit << " " << c.openFolders;
    }
}

TEST_F(KeptListingTest, AKeptFolderIsOpenedAgainOnlyForMetadataThatAHandlerAsksFor) {
    // Five folders opened by the walk, one by the listing: the one the walk did not enter.
    int before = Fs.FolderOpens();
    Run();
    const int opens = Fs.FolderOpens() - before;
    EXPECT_EQ(opens, 5 + 1);
    EXPECT_EQ(Fs.MetadataReads(), 0);

    // Sizes come from the folders, each kept one opened once more (the skipped one, whose
    // entries are not listed, not at all); the folder read by the listing is open already.
    std::vector<std::int64_t> sizes;
    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData& data, bool&) {
        sizes.push_back(data.Size());
    });
    before = Fs.FolderOpens();
    Run();
    EXPECT_EQ(Fs.FolderOpens() - before, opens + 4);
    EXPECT_EQ(Fs.MetadataReads(), 10);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes[0], 12);
}

TEST_F(KeptListingTest, EntriesAddedAfterTheWalkReadAFolderAreNotListed) {
    Search.SetOnFind([this](tv::TObject*, std::string name, const TSearchFileData&, bool&) {
        Log.push_back(name);
        if (name == "C:\\A\\long file.txt") Fs.AddFile("C:\\A\\" + kHyo + "\\late");
    });
    const Strings got = Run();
    for (const std::string& line : got) EXPECT_EQ(line.find("late"), std::string::npos) << line;
}

} // namespace
