// The file search component on the real file system, in a temporary folder.
#include "search/SearchFile.h"

#include "fs/FileDescriptor.h"
#include "fs/PosixFileSystem.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using tv::TSearchFile;
using tv::TSearchFileData;
using Strings = std::vector<std::string>;

// A temporary folder to build a tree in.
class TempTree : public tv::test::TTempFolder {
public:
    // Path is qualified because the overload below hides the inherited one. The base class is
    // built first, so its path exists when Root copies it.
    TempTree() : TTempFolder("torvane-search"), Root(TTempFolder::Path()) {}
    std::string Path(const std::string& rel) const { return *this / rel; }
    // A failed ASSERT leaves this helper but not the test that called it. mkdir makes one level,
    // so parents must be created first.
    void Dir(const std::string& rel) const { ASSERT_EQ(mkdir(Path(rel).c_str(), 0755), 0) << rel; }
    // O_EXCL makes a repeated name fail instead of quietly reusing the file, so a mistake in a
    // test's tree shows up at once.
    void File(const std::string& rel, mode_t mode = 0644) const {
        ASSERT_TRUE(tv::TFileDescriptor(open(Path(rel).c_str(), O_CREAT | O_WRONLY | O_EXCL, mode))) << rel;
    }
    const std::string Root;
};

// What the folders' own listing order gives, breadth-first: the walker's folder order,
// then each folder's entries as readdir returns them. Symbolic links are not entered.
Strings ExpectedListing(const std::string& root) {
    // Works in two passes, as the search does: the first collects the folders breadth-first, the
    // second lists each one's entries. The root's entries therefore all come before those of its
    // first subfolder.
    Strings folders, out;
    std::deque<std::string> queue{root};
    while (!queue.empty()) {
        const std::string dir = queue.front();
        queue.pop_front();
        folders.push_back(dir);
        DIR* d = opendir(dir.c_str());
        if (!d) continue;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // "." is itself a folder, so queueing it would make the first pass list the same
            // folder again and again under longer paths.
            if (name == "." || name == "..") continue;
            struct stat st;
            // lstat looks at the link itself. With stat, a/loop would count as a folder and the
            // queue would keep growing through it.
            if (lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) queue.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    for (const std::string& dir : folders) {
        DIR* d = opendir(dir.c_str());
        // A folder that can't be opened stays in the list from the first pass but adds no entries
        // here.
        if (!d) continue;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") out.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    return out;
}

// Holds a recursive search rooted at a fresh temporary folder on the real file system. Tree and Fs
// are declared before Search because the constructor hands both to it, Tree through its root path.
class SearchFilePosixTest : public testing::Test {
protected:
    SearchFilePosixTest() : Search(nullptr, Fs) {
        Search.SetRecursive(true);
        Search.SetDirectory(Tree.Root);
    }

    // Makes 17 entries, 9 of them directly in the root; tests below rely on both numbers, so a new
    // entry here means changing them. Each folder is made before what it holds.
    void Populate() {
        Tree.File(".hidden");
        Tree.Dir(".hiddendir");
        Tree.File(".hiddendir/inside");
        Tree.File("name with spaces");
        Tree.Dir("dir with spaces");
        Tree.File("dir with spaces/x y");
        Tree.File("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt");              // 日本語.txt
        Tree.Dir("\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80");       // フォルダ
        Tree.File("\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80/\xE8\xA1\xA8");
        Tree.File("bad\xFF\xFE name");                                       // not UTF-8
        Tree.Dir("a");
        Tree.Dir("a/b");
        Tree.Dir("a/b/c");
        Tree.File("a/b/c/deep");
        ASSERT_EQ(symlink(".", Tree.Path("a/loop").c_str()), 0);            // a loop
        // A relative link target is resolved from the link's own folder, so this one leads from
        // a/b back to a.
        ASSERT_EQ(symlink("..", Tree.Path("a/b/up").c_str()), 0);
        ASSERT_EQ(symlink("missing", Tree.Path("dangling").c_str()), 0);
    }

    TempTree Tree;
    tv::TPosixFileSystem Fs;
    TSearchFile Search;
};

TEST_F(SearchFilePosixTest, ListingFollowsTheFoldersOwnOrderBreadthFirst) {
    Populate();
    // Taken after the tree is complete: the comparison is by exact order, and it needs readdir to
    // give an unchanged folder the same order each time.
    const Strings expected = ExpectedListing(Tree.Root);
    // The same with every folder kept from the walk, with none, and with a few.
    for (const std::size_t limit : {TSearchFile::kDefaultKeptListingLimit, std::size_t{0}, std::size_t{100}}) {
        Strings got;
        Search.SetKeptListingLimit(limit);
        Search.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&) { got.push_back(name); });
        ASSERT_TRUE(Search.Search());
        EXPECT_EQ(got, expected) << limit;
        // Every entry once: links are listed, never followed.
        EXPECT_EQ(got.size(), 17u);
        // The name must come back byte for byte, although it can't be decoded as UTF-8.
        EXPECT_NE(std::find(got.begin(), got.end(), Tree.Path("bad\xFF\xFE name")), got.end());
        EXPECT_NE(std::find(got.begin(), got.end(), Tree.Path("a/loop")), got.end());
    }
}

TEST_F(SearchFilePosixTest, NonRecursiveAndTrailingDelimiter) {
    Populate();
    // All three spellings mean the root: in the last one "a/.." cancels out and the doubled
    // slashes collapse. Each must give the same 9 entries.
    for (const std::string& dir : {Tree.Root, Tree.Root + "/", Tree.Root + "//a/..//"}) {
        Strings got;
        Search.SetRecursive(false);
        Search.SetDirectory(dir);
        Search.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&) { got.push_back(name); });
        ASSERT_TRUE(Search.Search());
        EXPECT_EQ(got.size(), 9u) << dir;
        // rfind with start position 0 can match at the front alone, so this is a test for the
        // prefix.
        for (const std::string& p : got) EXPECT_EQ(p.rfind(Tree.Root + "/", 0), 0u) << p;
        for (const std::string& p : got) EXPECT_EQ(p.find("//"), std::string::npos) << p;
    }
}

TEST_F(SearchFilePosixTest, RootIsFoundLikeAnyFolder) {
    tv::TSearchDir walker(nullptr, Fs);
    walker.SetBaseDir("/");
    Strings got;
    std::string startName;
    walker.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData& data, bool& Ignore, bool& Continue) {
        if (got.empty()) {
            startName = data.FileName();
            EXPECT_TRUE(data.IsDirectory());
        }
        got.push_back(name);
        // Stopping at the second path keeps the test from walking the whole machine. It is also
        // why Search is expected to return false.
        if (got.size() > 1) Continue = false; // one level is enough to see the paths
        Ignore = false;
    });
    EXPECT_FALSE(walker.Search());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "/");
    EXPECT_EQ(startName, "/");
    // The last slash is also the first character, so the path has the form "/name" and not
    // "//name".
    EXPECT_EQ(got[1].rfind('/'), 0u);
}

TEST_F(SearchFilePosixTest, RecordFromTheRealEntry) {
    Tree.File("big");
    // This is 5368709127 bytes, more than 32 bits can hold, so a size cut short anywhere on the
    // way would show.
    const off_t size = (5LL << 30) + 7; // sparse: no blocks are written
    {
        const tv::TFileDescriptor fd(open(Tree.Path("big").c_str(), O_WRONLY));
        ASSERT_TRUE(fd);
        ASSERT_EQ(ftruncate(fd.Get(), size), 0);
    }
    // The mode changes after the file has been written, since an ordinary user could not open it
    // for writing once it is read-only.
    ASSERT_EQ(chmod(Tree.Path("big").c_str(), 0444), 0);
    // 2001-02-03 04:05:07 UTC, and a time before 1980.
    const timespec times[2] = {{315532799, 0}, {981173107, 0}};
    // The first time is the last access, the second the last write. They are set after ftruncate,
    // which would otherwise replace the write time.
    ASSERT_EQ(utimensat(AT_FDCWD, Tree.Path("big").c_str(), times, 0), 0);
    Tree.Dir(".cache");

    std::vector<TSearchFileData> seen;
    Search.SetRecursive(false);
    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData& data, bool&) { seen.push_back(data); });
    ASSERT_TRUE(Search.Search());
    ASSERT_EQ(seen.size(), 2u);
    // readdir promises no order, so the two records are put in a known one before they are
    // checked.
    if (seen[0].FileName() != "big") std::swap(seen[0], seen[1]);
    const TSearchFileData& big = seen[0];
    EXPECT_EQ(big.FileName(), "big");
    EXPECT_EQ(big.ShortName(), "big");
    EXPECT_EQ(big.Size(), size);
    EXPECT_TRUE(big.IsReadOnly());
    EXPECT_FALSE(big.IsHidden());
    EXPECT_FALSE(big.IsDirectory());
    EXPECT_FALSE(big.IsSystem() || big.IsArchive() || big.IsVolumeID());
    EXPECT_FALSE(big.LastAccessTimeValid()); // 1979-12-31 23:59:59 UTC is before 1980 in any zone west of UTC+1
    const time_t t = 981173107;
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_TRUE(big.LastWriteTimeValid());
    // The record holds local time in steps of two seconds: 7 / 2 * 2 gives 6, so 04:05:07 UTC is
    // expected with second 6. tm_year counts from 1900 and tm_mon from 0, hence the additions.
    EXPECT_DOUBLE_EQ(big.LastWriteTime(),
                     tv::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                         tv::EncodeTime(local.tm_hour, local.tm_min, local.tm_sec / 2 * 2, 0));
    const TSearchFileData& cache = seen[1];
    EXPECT_TRUE(cache.IsDirectory());
    EXPECT_TRUE(cache.IsHidden());
    EXPECT_FALSE(cache.IsReadOnly());
    // Folders report size 0, whatever size the file system keeps for them.
    EXPECT_EQ(cache.Size(), 0);
}

TEST_F(SearchFilePosixTest, HandlerThatNeverReadsDataCausesNoMetadataReads) {
    Populate();
    int count = 0;
    Search.SetOnFind([&](tv::TObject*, std::string, const TSearchFileData&, bool&) { ++count; });
    // The counter runs on over the life of Fs, so the test compares it with its value before the
    // search.
    const auto before = Fs.MetadataReads();
    ASSERT_TRUE(Search.Search());
    EXPECT_EQ(count, 17);
    EXPECT_EQ(Fs.MetadataReads(), before);
}

// A folder removed while the walk runs yields nothing; one removed after the walk read it is
// listed as the walk read it. A folder past the memory kept for the listing (all of them when
// it is 0) is read again, so the listing shows it as it is then.
TEST_F(SearchFilePosixTest, FolderRemovedDuringTheSearch) {
    struct Case {
        bool duringWalk;
        std::size_t keepLimit;
        bool goneListed;
        bool belowListed;
    };
    // The root is read before "gone" is offered, so a kept root listing still names it. With a
    // limit of 0 the root is read again after the removal and the name is missing. In the last two
    // cases the removal comes when "gone" is reported as an entry, so its name is out already and
    // the limit decides about what lies below.
    const Case cases[] = {
        {true, TSearchFile::kDefaultKeptListingLimit, true, false},
        {true, 0, false, false},
        {false, TSearchFile::kDefaultKeptListingLimit, true, true},
        {false, 0, true, false},
    };
    for (const Case& c : cases) {
        // create_directories accepts a folder that exists, which matters from the second case on:
        // "keep" is still there while "gone" was removed.
        std::filesystem::create_directories(Tree.Path("keep"));
        std::filesystem::create_directories(Tree.Path("gone/sub"));
        std::ofstream(Tree.Path("keep/k")).put('k');
        std::ofstream(Tree.Path("gone/sub/g")).put('g');
        Strings got;
        Search.SetKeptListingLimit(c.keepLimit);
        auto removeGone = [&](const std::string& name) {
            if (name == Tree.Path("gone")) std::filesystem::remove_all(name);
        };
        Search.SetOnFindDir([&](tv::TObject*, std::string name, const TSearchFileData&, bool&, bool&) {
            if (c.duringWalk) removeGone(name);
        });
        Search.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&) {
            got.push_back(name);
            if (!c.duringWalk) removeGone(name);
        });
        ASSERT_TRUE(Search.Search());
        std::sort(got.begin(), got.end());
        Strings expected{Tree.Path("keep"), Tree.Path("keep/k")};
        if (c.goneListed) expected.push_back(Tree.Path("gone"));
        if (c.belowListed) expected.insert(expected.end(), {Tree.Path("gone/sub"), Tree.Path("gone/sub/g")});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.duringWalk << " " << c.keepLimit;
    }
}

TEST_F(SearchFilePosixTest, UnreadableFolderIsSkipped) {
    Tree.Dir("locked");
    Tree.File("locked/secret");
    Tree.Dir("open");
    ASSERT_EQ(chmod(Tree.Path("locked").c_str(), 0), 0);
    // A user such as root can open the folder in spite of mode 0, and then there is nothing to
    // test.
    if (DIR* d = opendir(Tree.Path("locked").c_str())) {
        closedir(d);
        GTEST_SKIP() << "running with the power to read any folder";
    }
    Strings got;
    Search.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&) { got.push_back(name); });
    ASSERT_TRUE(Search.Search());
    std::sort(got.begin(), got.end());
    // "locked" is an entry of its readable parent and so is reported; what it holds is left out,
    // and the search still succeeds.
    EXPECT_EQ(got, (Strings{Tree.Path("locked"), Tree.Path("open")}));
}

TEST_F(SearchFilePosixTest, LinkNamedAsTheStartingFolderIsListed) {
    // The user named the link, so its folder is what they want listed; links met below
    // it are still only reported. The same when the listing reads the folders again.
    Tree.Dir("target");
    Tree.File("target/t");
    ASSERT_EQ(symlink("..", Tree.Path("target/back").c_str()), 0);
    ASSERT_EQ(symlink("target", Tree.Path("link").c_str()), 0);
    for (const std::size_t limit : {TSearchFile::kDefaultKeptListingLimit, std::size_t{0}}) {
        for (const bool recursive : {true, false}) {
            Strings got;
            Search.SetKeptListingLimit(limit);
            Search.SetRecursive(recursive);
            Search.SetDirectory(Tree.Path("link"));
            Search.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&) { got.push_back(name); });
            ASSERT_TRUE(Search.Search());
            std::sort(got.begin(), got.end());
            // The paths keep the name the caller gave, "link" and not "target". "back" is reported
            // but not entered, although it leads to a folder.
            EXPECT_EQ(got, (Strings{Tree.Path("link/back"), Tree.Path("link/t")})) << limit << recursive;
        }
    }
}

// A folder that becomes a link after the walk read it: the listing shows what the walk read,
// or, reading it again, refuses the link instead of listing the folder it points to.
TEST_F(SearchFilePosixTest, FolderReplacedByALinkAfterTheWalkIsNotFollowed) {
    for (const std::size_t limit : {TSearchFile::kDefaultKeptListingLimit, std::size_t{0}}) {
        TempTree outside;
        outside.File("secret");
        Tree.Dir("sub");
        Tree.File("sub/inner");
        Strings got;
        Search.SetKeptListingLimit(limit);
        Search.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&) {
            // The first entry is reported after the walk has read all folders, so the swap falls
            // between the walk and the listing of "sub".
            if (got.empty()) {
                std::filesystem::rename(Tree.Path("sub"), Tree.Path("moved"));
                ASSERT_EQ(symlink(outside.Root.c_str(), Tree.Path("sub").c_str()), 0);
            }
            got.push_back(name);
        });
        ASSERT_TRUE(Search.Search());
        for (const std::string& p : got) EXPECT_EQ(p.find("secret"), std::string::npos) << p << " " << limit;
        // With the default limit "inner" comes from what the walk kept. With 0 the folder is
        // opened again, found to be a link and refused, so neither "inner" nor "secret" appears.
        EXPECT_EQ(std::count(got.begin(), got.end(), Tree.Path("sub/inner")), limit ? 1 : 0) << limit;
        // remove deletes the link and not the folder it points to. Without it the next round could
        // not create "sub" again.
        std::filesystem::remove(Tree.Path("sub"));
        std::filesystem::remove_all(Tree.Path("moved"));
    }
}

// Built without a file system argument, the search must find a file that exists on the disk.
TEST(PosixSearchFile, DefaultFileSystemIsTheRealOne) {
    TempTree tree;
    tree.File("only");
    TSearchFile search(nullptr);
    search.SetDirectory(tree.Root);
    Strings got;
    search.SetOnFind([&](tv::TObject*, std::string name, const TSearchFileData&, bool&) { got.push_back(name); });
    ASSERT_TRUE(search.Search());
    EXPECT_EQ(got, Strings{tree.Path("only")});
}

} // namespace
