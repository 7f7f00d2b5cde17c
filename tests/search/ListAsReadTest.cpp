// A recursive search that lists each folder as soon as its walk has read it: the same
// entries in the same order as walking first, every folder read once, and a stop that ends
// the walk at once.
#include "search/SearchFile.h"

#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tv::TMemoryFileSystem;
using tv::TSearchFile;
using tv::TSearchFileData;
using Strings = std::vector<std::string>;

// "表" in CP932: its trail byte has the value of "\".
const std::string kHyo = "\x95\x5C";

class ListAsReadTest : public testing::Test {
protected:
    ListAsReadTest() : Fs(TMemoryFileSystem::TProfile::Windows), Search(nullptr, Fs) {
        for (const std::string& path : Strings{"C:\\A\\one.txt", "C:\\A\\" + kHyo + "\\two.txt", "C:\\A\\" + kHyo + "\\deep\\three",
                                       "C:\\A\\skip\\four.txt", "C:\\A\\skip\\below\\five", "C:\\A\\flat\\six.txt",
                                       "C:\\A\\flat\\never\\seven", "C:\\A\\z\\eight.txt"})
            Fs.AddFile(path);
        Fs.AddFolder("C:\\A\\empty");
        Search.SetDirectory("C:\\A");
        Search.SetRecursive(true);
        // The reads are counted as the one-thread walk makes them: helpers reading ahead
        // would move the counts by the scheduler's whim.
        Search.SetReadThreads(1);
        Search.SetOnFind([this](tv::TObject*, std::string name, const TSearchFileData& data, bool&) {
            Log.push_back(name + (data.IsDirectory() ? " <dir>" : ""));
        });
    }
    ~ListAsReadTest() override { EXPECT_EQ(Fs.OpenHandles(), 0) << "a folder was left open"; }

    Strings Run(bool AsRead, bool Completes = true) {
        Log.clear();
        Search.SetListAsRead(AsRead);
        EXPECT_EQ(Search.Search(), Completes);
        return Log;
    }

    TMemoryFileSystem Fs;
    TSearchFile Search;
    Strings Log;
    std::string StopAt;
};

TEST_F(ListAsReadTest, TheSameEntriesInTheSameOrderAsWalkingFirst) {
    using TFolderHandler = std::function<void(const std::string& Name, bool& Skip, bool& Ignore)>;
    struct TCase {
        const char* Name;
        const char* Mask;
        TFolderHandler OnFolder;
        int Reads;
    };
    const TCase Cases[] = {
        {"no folder handler", "", nullptr, 9},
        {"a mask", "*.txt", nullptr, 9},
        // The skipped folder is read for its subfolders; the one not entered is read in its
        // turn, and what lies below it not at all.
        {"skipped and not entered",
         "",
         [](const std::string& Name, bool& Skip, bool& Ignore) {
             Skip = Name == "C:\\A\\skip";
             Ignore = Name == "C:\\A\\flat";
         },
         8},
        {"the starting folder not entered", "", [](const std::string& Name, bool&, bool& Ignore) { Ignore = Name == "C:\\A"; }, 1},
        // The folders offered before the stop are listed all the same.
        {"the walk ended by its folder handler",
         "",
         [](const std::string& Name, bool&, bool&) {
             if (Name == "C:\\A\\" + kHyo + "\\deep") tv::Abort();
         },
         6},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Search.SetSearchName(Case.Mask);
        Search.SetOnFindDir(nullptr);
        if (Case.OnFolder)
            Search.SetOnFindDir([&Case](tv::TObject*, std::string Name, const TSearchFileData&, bool& Skip, bool& Ignore) {
                Case.OnFolder(Name, Skip, Ignore);
            });
        const Strings Walked = Run(false);
        ASSERT_FALSE(Walked.empty());
        const int Before = Fs.FolderReads();
        EXPECT_EQ(Run(true), Walked);
        EXPECT_EQ(Fs.FolderReads() - Before, Case.Reads);
    }
}

TEST_F(ListAsReadTest, EachFolderIsListedBeforeTheWalkReadsTheNext) {
    Strings Listed;
    Search.SetOnListFolder([&](const std::string& Folder, std::size_t Number, std::size_t Found) {
        Listed.push_back(Folder + " " + std::to_string(Number) + "/" + std::to_string(Found) + " after " +
                         std::to_string(Fs.FolderReads()) + " reads");
    });
    const int Before = Fs.FolderReads();
    Run(true);
    for (std::string& Line : Listed) {
        const std::size_t At = Line.rfind(" after ") + 7;
        Line = Line.substr(0, At) + std::to_string(std::stoi(Line.substr(At)) - Before) + " reads";
    }
    EXPECT_EQ(Listed, (Strings{
                          "C:\\A 1/1 after 1 reads",
                          "C:\\A\\" + kHyo + " 2/6 after 2 reads",
                          "C:\\A\\skip 3/7 after 3 reads",
                          "C:\\A\\flat 4/8 after 4 reads",
                          "C:\\A\\z 5/9 after 5 reads",
                          "C:\\A\\empty 6/9 after 6 reads",
                          "C:\\A\\" + kHyo + "\\deep 7/9 after 7 reads",
                          "C:\\A\\skip\\below 8/9 after 8 reads",
                          "C:\\A\\flat\\never 9/9 after 9 reads",
                      }));
}

TEST_F(ListAsReadTest, AStopEndsTheWalkAtTheNextFolderOrEntry) {
    struct TCase {
        const char* Name;
        std::function<void(const std::string& Entry, bool& Continue)> OnEntry;
        std::function<void(const std::string& Folder)> OnFolder;
        Strings Expected;
        int Reads;
    };
    const TCase Cases[] = {
        {"Continue cleared at an entry",
         [](const std::string& Entry, bool& Continue) { Continue = Entry != "C:\\A\\skip"; },
         nullptr,
         {"C:\\A\\one.txt", "C:\\A\\" + kHyo + " <dir>", "C:\\A\\skip <dir>"},
         1},
        {"the silent stop raised for a folder",
         nullptr,
         [](const std::string& Folder) {
             if (Folder == "C:\\A\\flat") tv::Abort();
         },
         {"C:\\A\\one.txt", "C:\\A\\" + kHyo + " <dir>", "C:\\A\\skip <dir>", "C:\\A\\flat <dir>", "C:\\A\\z <dir>",
          "C:\\A\\empty <dir>", "C:\\A\\" + kHyo + "\\two.txt", "C:\\A\\" + kHyo + "\\deep <dir>", "C:\\A\\skip\\four.txt",
          "C:\\A\\skip\\below <dir>"},
         4},
        // A folder without entries calls no entry handler: the stop must come with the folder.
        {"the silent stop raised for an empty folder",
         nullptr,
         [](const std::string& Folder) {
             if (Folder == "C:\\A\\empty") tv::Abort();
         },
         {},
         6},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Search.SetOnFind([&](tv::TObject*, std::string Name, const TSearchFileData& Data, bool& Continue) {
            Log.push_back(Name + (Data.IsDirectory() ? " <dir>" : ""));
            if (Case.OnEntry) Case.OnEntry(Name, Continue);
        });
        Search.SetOnListFolder([&](const std::string& Folder, std::size_t, std::size_t) {
            if (Case.OnFolder) Case.OnFolder(Folder);
        });
        const int Before = Fs.FolderReads();
        const Strings Got = Run(true, false);
        if (!Case.Expected.empty()) {
            EXPECT_EQ(Got, Case.Expected);
        }
        EXPECT_EQ(Fs.FolderReads() - Before, Case.Reads);
        // The next search starts afresh and runs to its end.
        Search.SetOnListFolder(nullptr);
        Search.SetOnFind([&](tv::TObject*, std::string Name, const TSearchFileData&, bool&) { Log.push_back(Name); });
        Run(true);
        EXPECT_EQ(Log.size(), 16u);
    }
}

// The lent-path event gets the entries OnFind gets, in the same order, in every kind of
// search, and takes the place of OnFind: a search with only it runs, and it stops as OnFind.
TEST_F(ListAsReadTest, OnFindPathGetsWhatOnFindGets) {
    const auto ViaFind = Search.OnFind();
    const TSearchFile::TFindPathEvent ViaPath = [this](const std::string& Path, const TSearchFileData& Data, bool& Continue) {
        Log.push_back(Path + (Data.IsDirectory() ? " <dir>" : ""));
        Continue = Path != StopAt;
    };
    for (const bool Recursive : {false, true})
        for (const bool AsRead : {false, true}) {
            SCOPED_TRACE(std::string(Recursive ? "recursive" : "one folder") + (AsRead ? ", as read" : ""));
            Search.SetRecursive(Recursive);
            Search.SetOnFind(ViaFind);
            Search.SetOnFindPath(nullptr);
            const Strings Found = Run(AsRead);
            ASSERT_GT(Found.size(), 3u);
            Search.SetOnFind(nullptr);
            Search.SetOnFindPath(ViaPath);
            EXPECT_EQ(Run(AsRead), Found);
            StopAt = Found[2].substr(0, Found[2].find(" <"));
            EXPECT_EQ(Run(AsRead, false), Strings(Found.begin(), Found.begin() + 3));
            StopAt.clear();
        }
}

} // namespace
