// The file search component on the in-memory Windows profile, replaying its documented cases.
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

// Turns a UTC date and time into a count of 100-nanosecond steps since 1601-01-01. For 2000-01-01
// 00:00:01 the difference is 145731 days, which makes 12591158401 seconds and 125911584010000000
// steps.
tv::TFileTime FileTimeOf(int y, int mo, int d, int h, int mi, int s) {
    // Days from 1601-01-01 via the date encoding: day 0 of TDateTime is 1899-12-30.
    const double days = tv::EncodeDate(y, mo, d) - tv::EncodeDate(1601, 1, 1);
    // The days are widened to 64 bits before they are multiplied; the seconds for the dates used
    // here don't fit in 32.
    const std::int64_t seconds = static_cast<std::int64_t>(days) * 86400 + h * 3600 + mi * 60 + s;
    return static_cast<tv::TFileTime>(seconds) * 10000000ULL;
}

// Gives each test an empty Windows file system and a search on it. Entry and folder events go to
// the same Log with the prefixes "find" and "dir", so a test can check how the two kinds are
// ordered against each other. Tests that install their own entry handler lose the "find" lines.
class SearchFileTest : public testing::Test {
protected:
    SearchFileTest() : Fs(TMemoryFileSystem::TProfile::Windows), Search(nullptr, Fs) {
        Search.SetOnFind([this](tv::TObject* sender, std::string name, const TSearchFileData&, bool&) {
            EXPECT_EQ(sender, &Search);
            Log.push_back("find " + name);
        });
    }
    ~SearchFileTest() override { EXPECT_EQ(Fs.OpenHandles(), 0) << "a find handle was left open"; }

    // Kept out of the constructor so that tests about entries alone have no "dir" lines in their
    // expected logs.
    void LogDirs() {
        Search.SetOnFindDir([this](tv::TObject* sender, std::string name, const TSearchFileData&, bool&, bool&) {
            EXPECT_EQ(sender, &Search);
            Log.push_back("dir " + name);
        });
    }

    // C:\A holds the file f1 and the folder B, which holds the file f2.
    void SmallTree() {
        // Adding a file also creates the folders above it, so C:\A needs no call of its own.
        // Entries are later listed in the order they are added.
        Fs.AddFile("C:\\A\\f1");
        Fs.AddFolder("C:\\A\\B");
        Fs.AddFile("C:\\A\\B\\f2");
    }

    // Fs must be declared before Search, which receives it in its constructor; the reverse order
    // would hand over an object not yet built.
    TMemoryFileSystem Fs;
    TSearchFile Search;
    Strings Log;
};

TEST_F(SearchFileTest, RecursiveOffersEveryFolderBeforeTheFirstEntry) {
    SmallTree();
    LogDirs();
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    EXPECT_TRUE(Search.Search());
    // Both folders are offered before f1 is reported: the search first collects the folders and
    // then lists them. B appears twice, once as a folder and once as an entry of C:\A.
    EXPECT_EQ(Log, (Strings{"dir C:\\A", "dir C:\\A\\B", "find C:\\A\\f1", "find C:\\A\\B", "find C:\\A\\B\\f2"}));
}

TEST_F(SearchFileTest, NonRecursiveListsOneFolderOnly) {
    SmallTree();
    LogDirs();
    // Recursive is left at its default, which is off. In that mode the folder handler isn't
    // called, even for the starting folder.
    Search.SetDirectory("C:\\A");
    EXPECT_TRUE(Search.Search());
    EXPECT_EQ(Log, (Strings{"find C:\\A\\f1", "find C:\\A\\B"}));
}

TEST_F(SearchFileTest, PathsCarryOneDelimiterBeforeEachName) {
    struct Case {
        std::string directory;
        bool recursive;
        Strings expected;
    };
    // A delimiter at the end of the directory must not be doubled, and one that is missing must be
    // added. In the fifth case forward slashes, "." and ".." are resolved, but the drive letter
    // keeps the case it was given.
    const Case cases[] = {
        {"C:\\", false, {"find C:\\data", "find C:\\top.txt"}},
        {"C:\\", true, {"find C:\\data", "find C:\\top.txt", "find C:\\data\\x", "find C:\\data\\sub", "find C:\\data\\sub\\y"}},
        {"C:\\data\\", false, {"find C:\\data\\x", "find C:\\data\\sub"}},
        {"C:\\data\\", true, {"find C:\\data\\x", "find C:\\data\\sub", "find C:\\data\\sub\\y"}},
        {"c:/data/./sub/..", false, {"find c:\\data\\x", "find c:\\data\\sub"}},
        {"data", false, {"find C:\\data\\x", "find C:\\data\\sub"}}, // relative to C:\ (current)
        {"D:" + kHyo, true, {"find D:\\" + kHyo + "\\z"}}, // current folder is on C:
        {"D:\\" + kHyo, false, {"find D:\\" + kHyo + "\\z"}},
        {"D:\\" + kHyo + "\\", true, {"find D:\\" + kHyo + "\\z"}},
    };
    Fs.AddFolder("C:\\data");
    Fs.AddFile("C:\\top.txt");
    Fs.AddFile("C:\\data\\x");
    // This creates "sub" after "x", and that is why the expected lists name x first.
    Fs.AddFile("C:\\data\\sub\\y");
    // The folder name ends in the byte of the delimiter, so the right path has two such bytes in a
    // row before "z". Code that saw the first as a delimiter would leave the second out.
    Fs.AddFile("D:\\" + kHyo + "\\z");
    // With the current folder at C:\, "data" means C:\data. "D:" followed by a name has no current
    // folder of its own to start from and is taken from the root of D.
    Fs.SetCurrentDirectory("C:\\");
    for (const Case& c : cases) {
        Log.clear();
        Search.SetDirectory(c.directory);
        Search.SetRecursive(c.recursive);
        EXPECT_TRUE(Search.Search());
        EXPECT_EQ(Log, c.expected) << c.directory << (c.recursive ? " recursive" : "");
    }
}

TEST_F(SearchFileTest, MaskSelectsEntriesButEveryFolderIsWalked) {
    struct Case {
        std::string mask;
        bool recursive;
        Strings expected;
    };
    Fs.AddFile("C:\\A\\a.txt");
    Fs.AddFile("C:\\A\\README");
    // A folder whose name matches "*.txt", to show that the mask is applied to folders as entries
    // too.
    Fs.AddFolder("C:\\A\\notes.txt");
    Fs.AddFile("C:\\A\\notes.txt\\b.TXT");
    Fs.AddFolder("C:\\A\\other");
    Fs.AddFile("C:\\A\\other\\c.txt");
    // Under "?.txt" the two-byte character has to count as one, so this file matches and the next
    // one, with an extra x, does not.
    Fs.AddFile("C:\\A\\other\\" + kHyo + ".txt");
    Fs.AddFile("C:\\A\\other\\" + kHyo + "x.txt");
    // "other" fails the mask "*.txt" but its files are still found, since the mask filters what is
    // reported and not what is walked. Case is ignored: b.TXT and README match lowercase masks.
    // "*.*" also matches README, which has no dot, and a mask with no match still lets the search
    // succeed.
    const Case cases[] = {
        {"*.txt", true,
         {"find C:\\A\\a.txt", "find C:\\A\\notes.txt", "find C:\\A\\notes.txt\\b.TXT", "find C:\\A\\other\\c.txt",
          "find C:\\A\\other\\" + kHyo + ".txt", "find C:\\A\\other\\" + kHyo + "x.txt"}},
        {"", false, {"find C:\\A\\a.txt", "find C:\\A\\README", "find C:\\A\\notes.txt", "find C:\\A\\other"}},
        {"*.*", false, {"find C:\\A\\a.txt", "find C:\\A\\README", "find C:\\A\\notes.txt", "find C:\\A\\other"}},
        {"?.txt", true, {"find C:\\A\\a.txt", "find C:\\A\\notes.txt\\b.TXT", "find C:\\A\\other\\c.txt",
                         "find C:\\A\\other\\" + kHyo + ".txt"}},
        {"readme", false, {"find C:\\A\\README"}},
        {"nothing*", true, {}},
    };
    Search.SetDirectory("C:\\A");
    for (const Case& c : cases) {
        Log.clear();
        Search.SetSearchName(c.mask);
        Search.SetRecursive(c.recursive);
        EXPECT_TRUE(Search.Search());
        EXPECT_EQ(Log, c.expected) << "mask " << c.mask;
    }
}

TEST_F(SearchFileTest, ContinueFalseStopsAndALaterSearchRunsAgain) {
    SmallTree();
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    int calls = 0;
    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData&, bool& Continue) {
        ++calls;
        Continue = false;
    });
    EXPECT_FALSE(Search.Search());
    // The entry for which Continue is cleared is the last one: of the three in the tree, one is
    // reported.
    EXPECT_EQ(calls, 1);
    calls = 0;
    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData&, bool&) { ++calls; });
    EXPECT_TRUE(Search.Search());
    EXPECT_EQ(calls, 3);
}

TEST_F(SearchFileTest, FolderHandlerFlags) {
    struct Case {
        const char* name;
        std::string folder;
        bool skip, ignore;
        Strings expected;
    };
    // C:\A: f1, B (f2, C (f3))
    Fs.AddFile("C:\\A\\f1");
    Fs.AddFile("C:\\A\\B\\f2");
    Fs.AddFile("C:\\A\\B\\C\\f3");
    // Skip leaves out a folder's own entries but still walks its subfolders; Ignore does the
    // opposite. Skipping B loses f2 and keeps f3, while B itself is still reported because it
    // belongs to the listing of C:\A. Ignoring B keeps f2 and C and loses f3. With both set on the
    // start nothing is left.
    const Case cases[] = {
        {"skip start", "C:\\A", true, false, {"find C:\\A\\B\\f2", "find C:\\A\\B\\C", "find C:\\A\\B\\C\\f3"}},
        {"skip sub", "C:\\A\\B", true, false, {"find C:\\A\\f1", "find C:\\A\\B", "find C:\\A\\B\\C\\f3"}},
        {"ignore start", "C:\\A", false, true, {"find C:\\A\\f1", "find C:\\A\\B"}},
        {"ignore sub", "C:\\A\\B", false, true, {"find C:\\A\\f1", "find C:\\A\\B", "find C:\\A\\B\\f2", "find C:\\A\\B\\C"}},
        {"both on start", "C:\\A", true, true, {}},
    };
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    for (const Case& c : cases) {
        Log.clear();
        Search.SetOnFindDir([&](tv::TObject*, std::string name, const TSearchFileData&, bool& Skip, bool& Ignore) {
            // Both flags must be false on each call, so what the handler sets for one folder
            // doesn't carry over to the next.
            EXPECT_FALSE(Skip);
            EXPECT_FALSE(Ignore);
            if (name == c.folder) {
                Skip = c.skip;
                Ignore = c.ignore;
            }
        });
        EXPECT_TRUE(Search.Search());
        EXPECT_EQ(Log, c.expected) << c.name;
    }
}

TEST_F(SearchFileTest, FolderHandlerAbortEndsTheWalkButNotTheSearch) {
    Fs.AddFile("C:\\A\\f1");
    Fs.AddFile("C:\\A\\B\\f2");
    Fs.AddFile("C:\\A\\C\\f3");
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    Search.SetOnFindDir([](tv::TObject*, std::string name, const TSearchFileData&, bool&, bool&) {
        if (name == "C:\\A\\B") tv::Abort();
    });
    // C:\A was collected before the stop; C:\A\B and C:\A\C were not.
    EXPECT_TRUE(Search.Search());
    // B and C are here as entries of C:\A, while f2 and f3 are missing because their folders were
    // not collected. An Abort from the entry handler, in contrast, makes Search return false.
    EXPECT_EQ(Log, (Strings{"find C:\\A\\f1", "find C:\\A\\B", "find C:\\A\\C"}));
}

TEST_F(SearchFileTest, HandlerExceptions) {
    SmallTree();
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    Search.SetOnFind([](tv::TObject*, std::string, const TSearchFileData&, bool&) { tv::Abort(); });
    // Abort is taken as a request to stop and doesn't reach the caller.
    EXPECT_FALSE(Search.Search());
    EXPECT_EQ(Fs.OpenHandles(), 0);

    Search.SetOnFind([](tv::TObject*, std::string, const TSearchFileData&, bool&) {
        throw tv::Exception("disk on fire");
    });
    // Other exceptions do reach the caller, but handles must be closed on the way, so the count is
    // checked right after each one.
    EXPECT_THROW(Search.Search(), tv::Exception);
    EXPECT_EQ(Fs.OpenHandles(), 0);

    // An entry handler has to be set even though this part is about folders: without one, Search
    // returns false before it offers a folder.
    Search.SetOnFind([](tv::TObject*, std::string, const TSearchFileData&, bool&) {});
    Search.SetOnFindDir([](tv::TObject*, std::string, const TSearchFileData&, bool&, bool&) {
        // This type comes from the standard library, so the way out must work for exceptions
        // outside the tv classes too.
        throw std::runtime_error("from the folder handler");
    });
    EXPECT_THROW(Search.Search(), std::runtime_error);
    EXPECT_EQ(Fs.OpenHandles(), 0);

    // The flag was cleared on the way out: the component searches again.
    Search.SetOnFindDir(nullptr);
    int calls = 0;
    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData&, bool&) { ++calls; });
    EXPECT_TRUE(Search.Search());
    EXPECT_EQ(calls, 3);
}

TEST_F(SearchFileTest, SearchFromInsideAHandlerIsRefused) {
    SmallTree();
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    int calls = 0;
    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData&, bool&) {
        ++calls;
        // The inner call returns false at once and leaves the running search as it is; the outer
        // one goes on to all 3 entries.
        EXPECT_FALSE(Search.Search());
    });
    EXPECT_TRUE(Search.Search());
    EXPECT_EQ(calls, 3);
}

TEST_F(SearchFileTest, NothingToReport) {
    SmallTree();
    int dirs = 0;
    Search.SetOnFindDir([&](tv::TObject*, std::string, const TSearchFileData&, bool&, bool&) { ++dirs; });
    // An empty, missing or unsuitable directory counts as a search with no results and returns
    // true. The folder walker used alone returns false for the first two.
    for (const char* dir : {"C:\\missing", "", "C:\\A\\f1"}) {
        for (bool recursive : {false, true}) {
            Search.SetDirectory(dir);
            Search.SetRecursive(recursive);
            EXPECT_TRUE(Search.Search()) << dir;
        }
    }
    EXPECT_EQ(Log, Strings{});
    // A file as the starting point is offered as a folder and yields nothing.
    EXPECT_EQ(dirs, 1);

    Search.SetOnFind(nullptr);
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    dirs = 0;
    EXPECT_FALSE(Search.Search());
    // With no entry handler the search is refused before the walk, so the folder handler isn't
    // called either.
    EXPECT_EQ(dirs, 0);
}

TEST_F(SearchFileTest, UnreadableFolderYieldsNothingAndTheSearchGoesOn) {
    Fs.AddFile("C:\\A\\locked\\secret");
    Fs.AddFile("C:\\A\\open\\f");
    Fs.SetUnreadable("C:\\A\\locked");
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    EXPECT_TRUE(Search.Search());
    // "locked" is reported from the listing of its parent; "secret" is lost without an error, and
    // the search goes on with "open".
    EXPECT_EQ(Log, (Strings{"find C:\\A\\locked", "find C:\\A\\open", "find C:\\A\\open\\f"}));
}

TEST_F(SearchFileTest, RecordFields) {
    // Local time is nine hours ahead of UTC here. The times below are given in UTC and chosen so
    // that this shift moves them to the edges of the valid range.
    Fs.SetUtcOffsetMinutes(9 * 60);
    tv::TMemoryEntryInfo big;
    big.Size = 5ULL << 30;
    big.Attributes = tv::faArchive | tv::faReadOnly;
    big.LastWriteTime = FileTimeOf(2000, 1, 1, 0, 0, 1);      // 09:00:01 local, odd second
    big.CreationTime = FileTimeOf(1979, 12, 31, 14, 59, 59);  // 1979-12-31 23:59:59 local
    big.LastAccessTime = FileTimeOf(1979, 12, 31, 15, 0, 0);  // 1980-01-01 00:00:00 local
    big.ShortName = "BIGFIL~1.BIN";
    Fs.AddFile("C:\\A\\big file.bin", big);
    // The directory attribute isn't set here; AddFolder supplies it, as the IsDirectory check
    // further down shows.
    tv::TMemoryEntryInfo hidden;
    hidden.Attributes = tv::faHidden | tv::faSysFile;
    hidden.LastWriteTime = FileTimeOf(2107, 12, 31, 14, 59, 59); // 23:59:59 local, last valid
    hidden.LastAccessTime = FileTimeOf(2107, 12, 31, 15, 0, 0);  // 2108 local
    Fs.AddFolder("C:\\A\\sys", hidden);
    Fs.AddFile("C:\\A\\sys\\inside");

    std::vector<TSearchFileData> seen;
    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData& Data, bool&) { seen.push_back(Data); });
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    ASSERT_TRUE(Search.Search());
    // Stops the test here if a record is missing, since the checks below index seen without
    // looking at its size.
    ASSERT_EQ(seen.size(), 3u);

    const TSearchFileData& b = seen[0];
    EXPECT_EQ(b.FileName(), "big file.bin");
    EXPECT_EQ(b.ShortName(), "BIGFIL~1.BIN");
    EXPECT_EQ(b.Size(), 5LL << 30);
    EXPECT_TRUE(b.LastWriteTimeValid());
    // Seconds are rounded down to an even number, so 09:00:01 is reported as 09:00:00.
    EXPECT_DOUBLE_EQ(b.LastWriteTime(), tv::EncodeDate(2000, 1, 1) + tv::EncodeTime(9, 0, 0, 0));
    // One second before 1980 in local time is out of range, while the access time, exactly at the
    // start of 1980, is valid.
    EXPECT_FALSE(b.CreationTimeValid());
    EXPECT_TRUE(b.LastAccessTimeValid());
    EXPECT_DOUBLE_EQ(b.LastAccessTime(), tv::EncodeDate(1980, 1, 1));
    EXPECT_FALSE(b.IsDirectory());
    EXPECT_TRUE(b.IsReadOnly());
    EXPECT_TRUE(b.IsArchive());
    EXPECT_FALSE(b.IsHidden());
    EXPECT_FALSE(b.IsSystem());
    EXPECT_FALSE(b.IsVolumeID());

    const TSearchFileData& s = seen[1];
    EXPECT_EQ(s.FileName(), "sys");
    EXPECT_EQ(s.ShortName(), "sys"); // no short name: the long one
    EXPECT_TRUE(s.IsDirectory());
    EXPECT_TRUE(s.IsHidden());
    EXPECT_TRUE(s.IsSystem());
    EXPECT_FALSE(s.IsReadOnly());
    EXPECT_FALSE(s.IsArchive());
    EXPECT_TRUE(s.LastWriteTimeValid());
    // The last second of 2107 is still valid and is rounded down from 59 to 58. One second later,
    // in 2108, the time counts as invalid.
    EXPECT_DOUBLE_EQ(s.LastWriteTime(), tv::EncodeDate(2107, 12, 31) + tv::EncodeTime(23, 59, 58, 0));
    EXPECT_FALSE(s.LastAccessTimeValid());
    // The hidden system folder was walked like any other.
    EXPECT_EQ(seen[2].FileName(), "inside");
}

// The three searches share one counter that is never reset. It must stay at 0 through the first
// two and end at exactly 3 after the last.
TEST_F(SearchFileTest, MetadataIsReadOnlyWhenAsked) {
    SmallTree();
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    int count = 0;
    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData&, bool&) { ++count; });
    ASSERT_TRUE(Search.Search());
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Fs.MetadataReads(), 0);

    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData& Data, bool&) {
        // The name is known from the listing of the folder, so asking for it costs no read.
        EXPECT_EQ(Data.FileName().empty(), false);
    });
    ASSERT_TRUE(Search.Search());
    EXPECT_EQ(Fs.MetadataReads(), 0);

    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData& Data, bool&) {
        (void)Data.Size();
        (void)Data.IsHidden();
    });
    ASSERT_TRUE(Search.Search());
    // One read for each of the 3 entries, although the handler asks for two fields: the second is
    // answered from the first read.
    EXPECT_EQ(Fs.MetadataReads(), 3);
}

TEST_F(SearchFileTest, DotEntriesAreNeverReported) {
    // A name that merely begins with a dot is an ordinary folder and must be both walked and
    // reported.
    Fs.AddFolder("C:\\A\\.git");
    Fs.AddFile("C:\\A\\.git\\HEAD");
    LogDirs();
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    EXPECT_TRUE(Search.Search());
    EXPECT_EQ(Log, (Strings{"dir C:\\A", "dir C:\\A\\.git", "find C:\\A\\.git", "find C:\\A\\.git\\HEAD"}));
}

// Ownership runs from owner to search to walker, so the single delete at the end takes all three.
// The search must not be deleted separately or used after that.
TEST_F(SearchFileTest, WalkerIsOwnedByTheComponent) {
    auto* owner = new tv::TComponent(nullptr);
    auto* search = new TSearchFile(owner, Fs);
    EXPECT_EQ(owner->ComponentCount(), 1);
    ASSERT_EQ(search->ComponentCount(), 1);
    EXPECT_EQ(search->Components(0)->ClassName(), "TSearchDir");
    delete owner; // destroys the component and, with it, its walker
}

TEST(SystemFolders, ComeFromTheFileSystem) {
    TMemoryFileSystem fs(TMemoryFileSystem::TProfile::Windows);
    fs.SetWindowsDirectory("C:\\WINDOWS");
    fs.SetSystemDirectory("C:\\WINDOWS\\system32");
    EXPECT_EQ(tv::GetWindowsDirectory(fs), "C:\\WINDOWS");
    EXPECT_EQ(tv::GetSystemDirectory(fs), "C:\\WINDOWS\\system32");
    // Without a file system argument both functions return an empty text here, not the folders set
    // on fs.
    EXPECT_EQ(tv::GetWindowsDirectory(), "");
    EXPECT_EQ(tv::GetSystemDirectory(), "");
}

} // namespace

// A handler that replaces or clears its own event while it runs: it must go on running with
// what it captured (the copied text below lives on the heap with the handler), and every later
// entry goes to the new value.
TEST_F(SearchFileTest, HandlerThatReplacesOrClearsItsOwnEvent) {
    SmallTree();
    Search.SetDirectory("C:\\A");
    Search.SetRecursive(true);
    // Long enough to be stored on the heap and not inside the string object, so a handler
    // destroyed too early would lose it.
    const std::string tag(64, 'x');
    for (const bool replace : {true, false}) {
        Strings log;
        Search.SetOnFind([this, &log, tag, replace](tv::TObject*, std::string name, const TSearchFileData&, bool&) {
            if (replace)
                Search.SetOnFind([&log](tv::TObject*, std::string later, const TSearchFileData&, bool&) {
                    log.push_back("new " + later);
                });
            else
                Search.SetOnFind(nullptr);
            // Runs after the event has been replaced or cleared, yet still needs tag and log from
            // its own captures.
            log.push_back(tag.substr(0, 3) + " " + name);
        });
        EXPECT_TRUE(Search.Search());
        // f1 goes to the first handler in both cases. B and f2 then go to the new one, or to
        // nobody once the event is cleared; the search returns true either way.
        const Strings expected = replace ? Strings{"xxx C:\\A\\f1", "new C:\\A\\B", "new C:\\A\\B\\f2"}
                                         : Strings{"xxx C:\\A\\f1"};
        EXPECT_EQ(log, expected) << replace;
    }

    Strings dirs;
    // The loop ended with the event cleared, and a search without an entry handler would never
    // call the folder handler tested next.
    Search.SetOnFind([](tv::TObject*, std::string, const TSearchFileData&, bool&) {});
    Search.SetOnFindDir([this, &dirs, tag](tv::TObject*, std::string name, const TSearchFileData&, bool&, bool&) {
        Search.SetOnFindDir([&dirs](tv::TObject*, std::string later, const TSearchFileData&, bool&, bool&) {
            dirs.push_back("new " + later);
        });
        // The handler's own object is still the one that runs, until it returns.
        EXPECT_TRUE(Search.OnFindDir());
        dirs.push_back(tag.substr(0, 3) + " " + name);
    });
    EXPECT_TRUE(Search.Search());
    EXPECT_EQ(dirs, (Strings{"xxx C:\\A", "new C:\\A\\B"}));
}

// A search takes Directory and Recursive at its start and its mask when it lists the folders
// it collected: a folder handler's mask serves the whole listing, an entry handler's the next
// search. Listed as read, the listing runs inside the walk, so the mask is taken at the start.
TEST(SearchFileMoments, PropertiesSetByHandlersAreTakenWhenTheirStepComes) {
    enum class TWhen { FindDir, Find };
    using TChange = std::function<void(TSearchFile&)>;
    // Of the names in the tree, this mask matches c.txt and nothing else, so OnlyC shows that it
    // was in force.
    const TChange Mask = [](TSearchFile& s) { s.SetSearchName("c.*"); };
    const TChange Folder = [](TSearchFile& s) { s.SetDirectory("C:\\U"); };
    const TChange Flat = [](TSearchFile& s) { s.SetRecursive(false); };
    const Strings All{"C:\\T\\a.txt", "C:\\T\\B", "C:\\T\\B\\c.txt"};
    const Strings OnlyC{"C:\\T\\B\\c.txt"};
    const Strings OfU{"C:\\U\\u.txt"};
    const Strings TopOnly{"C:\\T\\a.txt", "C:\\T\\B"};
    // First is what the search under way reports when a handler makes the change, Next what a
    // second search reports with the changed property still set. AsRead selects whether folders
    // are listed during the walk.
    struct TCase {
        const char* Name;
        bool AsRead;
        TWhen When;
        TChange Change;
        Strings First;
        Strings Next;
    };
    // In the first case the mask is set while folders are being collected, before any listing, so
    // a.txt and B are already filtered out. In the seventh the listing runs within the walk and
    // has taken its mask at the start, so all three entries appear and the new mask waits for the
    // next search.
    const TCase Cases[] = {
        {"mask from a folder handler", false, TWhen::FindDir, Mask, OnlyC, OnlyC},
        {"mask from an entry handler", false, TWhen::Find, Mask, All, OnlyC},
        {"folder from a folder handler", false, TWhen::FindDir, Folder, All, OfU},
        {"folder from an entry handler", false, TWhen::Find, Folder, All, OfU},
        {"recursion from a folder handler", false, TWhen::FindDir, Flat, All, TopOnly},
        {"recursion from an entry handler", false, TWhen::Find, Flat, All, TopOnly},
        {"as read: mask from a folder handler", true, TWhen::FindDir, Mask, All, OnlyC},
        {"as read: mask from an entry handler", true, TWhen::Find, Mask, All, OnlyC},
        {"as read: folder from a folder handler", true, TWhen::FindDir, Folder, All, OfU},
        {"as read: folder from an entry handler", true, TWhen::Find, Folder, All, OfU},
        {"as read: recursion from a folder handler", true, TWhen::FindDir, Flat, All, TopOnly},
        {"as read: recursion from an entry handler", true, TWhen::Find, Flat, All, TopOnly},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own file system and search; otherwise a mask or folder set by one
        // case would still apply in the next.
        TMemoryFileSystem Fs(TMemoryFileSystem::TProfile::Windows);
        for (const char* path : {"C:\\T\\a.txt", "C:\\T\\B\\c.txt", "C:\\U\\u.txt"}) Fs.AddFile(path);
        TSearchFile Search(nullptr, Fs);
        Search.SetDirectory("C:\\T");
        Search.SetRecursive(true);
        Search.SetListAsRead(c.AsRead);
        Strings Found;
        Search.SetOnFind([&](tv::TObject*, std::string Name, const TSearchFileData&, bool&) {
            Found.push_back(Name);
            // The change is made again for each entry, which does no harm because it sets the same
            // value every time.
            if (c.When == TWhen::Find) c.Change(Search);
        });
        Search.SetOnFindDir([&](tv::TObject*, std::string, const TSearchFileData&, bool&, bool&) {
            if (c.When == TWhen::FindDir) c.Change(Search);
        });
        EXPECT_TRUE(Search.Search());
        EXPECT_EQ(Found, c.First);
        // Found is captured by reference and still filled by the same handler, so it must be
        // emptied before the second search.
        Found.clear();
        EXPECT_TRUE(Search.Search());
        EXPECT_EQ(Found, c.Next) << "the next search";
    }
}
