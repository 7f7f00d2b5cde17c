// The directory walker on the in-memory Windows profile.
#include "search/SearchFile.h"

#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tv::TMemoryFileSystem;
using tv::TSearchDir;
using tv::TSearchFileData;
using Strings = std::vector<std::string>;

// Runs the breadth-first folder walker over a small in-memory Windows tree and checks which paths
// reach its handler, in what order, and what Search returns. The fixture builds the tree and
// installs a handler that appends to Log and Records; a test sets the base folder, calls Search
// and compares. Tests that need flags, exceptions or nested calls install their own handler, which
// takes the place of the logging one. After each test the destructor checks that the walk gave
// back its find handles.
class SearchDirTest : public testing::Test {
protected:
    SearchDirTest() : Fs(TMemoryFileSystem::TProfile::Windows), Walker(nullptr, Fs) {
        // C:\A holds B and C (and files); B holds D.
        Fs.AddFile("C:\\A\\file1");
        Fs.AddFolder("C:\\A\\B");
        Fs.AddFile("C:\\A\\file2");
        Fs.AddFolder("C:\\A\\C");
        Fs.AddFolder("C:\\A\\B\\D");
        Fs.AddFile("C:\\A\\B\\D\\file3");
        // The handler leaves both flags as it gets them, so by default the walk enters every
        // folder and runs to its end.
        Walker.SetOnFind([this](tv::TObject* sender, std::string name, const TSearchFileData& data, bool&, bool&) {
            EXPECT_EQ(sender, &Walker);
            Log.push_back(name);
            Records.push_back(data);
        });
    }
    ~SearchDirTest() override { EXPECT_EQ(Fs.OpenHandles(), 0) << "a find handle was left open"; }

    // Fs has to stay above Walker: members are built in declaration order, and Walker is given Fs
    // in its constructor.
    TMemoryFileSystem Fs;
    TSearchDir Walker;
    Strings Log;
    std::vector<TSearchFileData> Records;
};

TEST_F(SearchDirTest, BreadthFirstFoldersOnly) {
    Walker.SetBaseDir("C:\\A");
    EXPECT_TRUE(Walker.Search());
    // B and C come before D because D is one level deeper; a depth-first walk would give D before
    // C. file1 and file2 are passed over.
    EXPECT_EQ(Log, (Strings{"C:\\A", "C:\\A\\B", "C:\\A\\C", "C:\\A\\B\\D"}));
    EXPECT_EQ(Records[0].FileName(), "A");
    EXPECT_TRUE(Records[0].IsDirectory());
}

TEST_F(SearchDirTest, StartingEntryThatTheLookupCannotFind) {
    struct Case {
        std::string base;
        Strings expected;
    };
    Fs.AddFolder("C:\\top");
    const Case cases[] = {
        {"C:\\A\\", {"C:\\A\\", "C:\\A\\B", "C:\\A\\C", "C:\\A\\B\\D"}},
        {"C:\\", {"C:\\", "C:\\A", "C:\\top", "C:\\A\\B", "C:\\A\\C", "C:\\A\\B\\D"}},
        {"C:", {"C:\\", "C:\\A", "C:\\top", "C:\\A\\B", "C:\\A\\C", "C:\\A\\B\\D"}},
    };
    for (const Case& c : cases) {
        // The walker and both logs serve all cases, so without clearing, Records.at(0) would still
        // be the record of the first case.
        Log.clear();
        Records.clear();
        Walker.SetBaseDir(c.base);
        EXPECT_TRUE(Walker.Search());
        EXPECT_EQ(Log, c.expected) << c.base;
        // The empty record: no names, size 0, every flag false.
        const TSearchFileData& d = Records.at(0);
        EXPECT_EQ(d.FileName(), "");
        EXPECT_EQ(d.ShortName(), "");
        EXPECT_EQ(d.Size(), 0);
        // Even IsDirectory is false here, although the start is a folder and its subfolders were
        // walked. A handler can't take a false flag in the first record as proof of a file.
        EXPECT_FALSE(d.IsDirectory() || d.IsHidden() || d.IsReadOnly() || d.IsSystem() || d.IsArchive() ||
                     d.CreationTimeValid() || d.LastWriteTimeValid() || d.LastAccessTimeValid());
    }
}

TEST_F(SearchDirTest, FileAsStartingPoint) {
    tv::TMemoryEntryInfo info;
    info.Size = 1234;
    // The constructor has already added file1; adding it again gives the same path the new size,
    // which the check on 1234 relies on.
    Fs.AddFile("C:\\A\\file1", info);
    Walker.SetBaseDir("C:\\A\\file1");
    EXPECT_TRUE(Walker.Search());
    EXPECT_EQ(Log, Strings{"C:\\A\\file1"});
    EXPECT_EQ(Records[0].Size(), 1234);
    EXPECT_FALSE(Records[0].IsDirectory());
}

TEST_F(SearchDirTest, HandlerFlags) {
    struct Case {
        const char* what;
        std::string at;
        bool ignore, stop;
        bool result;
        Strings expected;
    };
    // Ignoring B still reports B but loses its child D, while C, already beside it, is kept.
    // Stopping at B reports B, never reaches C and makes Search return false.
    const Case cases[] = {
        {"ignore start", "C:\\A", true, false, true, {"C:\\A"}},
        {"ignore B", "C:\\A\\B", true, false, true, {"C:\\A", "C:\\A\\B", "C:\\A\\C"}},
        {"stop at B", "C:\\A\\B", false, true, false, {"C:\\A", "C:\\A\\B"}},
        {"stop at start", "C:\\A", false, true, false, {"C:\\A"}},
    };
    Walker.SetBaseDir("C:\\A");
    for (const Case& c : cases) {
        Log.clear();
        Walker.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool& Ignore, bool& Continue) {
            // The flags start afresh on each call: after B has set Ignore to true, the call for C
            // must see false again.
            EXPECT_FALSE(Ignore);
            EXPECT_TRUE(Continue);
            Log.push_back(name);
            if (name == c.at) {
                Ignore = c.ignore;
                Continue = !c.stop;
            }
        });
        EXPECT_EQ(Walker.Search(), c.result) << c.what;
        EXPECT_EQ(Log, c.expected) << c.what;
    }
    // After a stopped walk the next one starts with an empty queue.
    Log.clear();
    // The handler from the loop refers to the loop's c, which no longer exists here, so it must be
    // replaced before the next Search.
    Walker.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&, bool&) { Log.push_back(name); });
    EXPECT_TRUE(Walker.Search());
    EXPECT_EQ(Log, (Strings{"C:\\A", "C:\\A\\B", "C:\\A\\C", "C:\\A\\B\\D"}));
}

TEST_F(SearchDirTest, HandlerExceptions) {
    Walker.SetBaseDir("C:\\A");
    Walker.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&, bool&) {
        if (name == "C:\\A\\C") tv::Abort();
    });
    // Abort counts as a stop: Search swallows it and returns false. The EConvertError below passes
    // through to the caller instead.
    EXPECT_FALSE(Walker.Search());
    Walker.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&, bool&) {
        if (name == "C:\\A\\C") throw tv::EConvertError("not a stop");
    });
    EXPECT_THROW(Walker.Search(), tv::EConvertError);
    EXPECT_EQ(Fs.OpenHandles(), 0);
    Walker.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&, bool&) { Log.push_back(name); });
    EXPECT_TRUE(Walker.Search());
    EXPECT_EQ(Log.size(), 4u);
}

TEST_F(SearchDirTest, RefusesToStart) {
    int calls = 0;
    Walker.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData&, bool&, bool&) {
        ++calls;
        // The refused inner call must leave the outer walk alone, which is why the count still
        // reaches 4 below.
        EXPECT_FALSE(Walker.Search()); // already walking
    });
    // The last base names a file with a delimiter after it. Without that delimiter the same file
    // is accepted as a start and reported once.
    for (const char* base : {"", "C:\\missing", "E:\\", "C:\\A\\file1\\"}) {
        Walker.SetBaseDir(base);
        EXPECT_FALSE(Walker.Search()) << base;
    }
    EXPECT_EQ(calls, 0);
    Walker.SetBaseDir("C:\\A");
    EXPECT_TRUE(Walker.Search());
    EXPECT_EQ(calls, 4);
    Walker.SetOnFind(nullptr);
    EXPECT_FALSE(Walker.Search());
}

TEST_F(SearchDirTest, HiddenFoldersAndTrailBytesAreWalked) {
    const std::string so = "\x83\x5C"; // "ソ": trail byte 0x5C
    tv::TMemoryEntryInfo hidden;
    hidden.Attributes = tv::faHidden | tv::faSysFile;
    Fs.AddFolder("C:\\A\\C\\.git", hidden);
    Fs.AddFolder("C:\\A\\C\\.git\\objects");
    Fs.AddFolder("C:\\A\\C\\" + so);
    // This name ends in the byte 0x5C. Code that looked at the last byte alone would take it for a
    // delimiter and join "y" without one.
    Fs.AddFolder("C:\\A\\C\\" + so + "\\x" + so);
    Fs.AddFolder("C:\\A\\C\\" + so + "\\x" + so + "\\y");
    Walker.SetBaseDir("C:\\A\\C");
    EXPECT_TRUE(Walker.Search());
    EXPECT_EQ(Log, (Strings{"C:\\A\\C", "C:\\A\\C\\.git", "C:\\A\\C\\" + so, "C:\\A\\C\\.git\\objects",
                            "C:\\A\\C\\" + so + "\\x" + so, "C:\\A\\C\\" + so + "\\x" + so + "\\y"}));
}

TEST_F(SearchDirTest, RelativeBaseDir) {
    Fs.SetCurrentDirectory("C:\\A");
    Walker.SetBaseDir("B");
    EXPECT_TRUE(Walker.Search());
    // The relative base is resolved against the current folder, so the handler gets full paths,
    // not "B" and "B\D".
    EXPECT_EQ(Log, (Strings{"C:\\A\\B", "C:\\A\\B\\D"}));
}

} // namespace

// The handler replaces, then clears, its own event while it runs; what it captured (heap-held
// with it) must stay alive until it returns, and the next folders go to the new value.
TEST_F(SearchDirTest, HandlerThatReplacesOrClearsItsOwnEvent) {
    Walker.SetBaseDir("C:\\A");
    // With 64 characters the text is too long for the usual small-string buffer, so its storage is
    // on the heap.
    const std::string tag(64, 'y');
    Walker.SetOnFind([this, tag](tv::TObject*, std::string name, const TSearchFileData&, bool&, bool&) {
        Walker.SetOnFind([this, tag](tv::TObject*, std::string later, const TSearchFileData&, bool&, bool&) {
            Walker.SetOnFind(nullptr);
            Log.push_back(tag.substr(0, 2) + " " + later);
        });
        Log.push_back(tag.substr(0, 1) + " " + name);
    });
    EXPECT_TRUE(Walker.Search());
    // C and D are missing because the second handler cleared the event at B. The walk itself still
    // counts as completed.
    EXPECT_EQ(Log, (Strings{"y C:\\A", "yy C:\\A\\B"}));
    EXPECT_FALSE(Walker.OnFind());
}
