// The file search on the real file system when the tree is hostile: paths past PATH_MAX, symbolic
// link loops, FIFOs and sockets, folders that can't be read or vanish while they are walked.
#include "testing/FaultSupport.h"
#include "fs/FileDescriptor.h"
#include "fs/PosixFileSystem.h"
#include "search/SearchFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <ostream>
#include <sstream>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace tv;
using faults::ScratchDir;
using Strings = std::vector<std::string>;

struct Found {
    std::string Name;
    bool IsDirectory;
    std::int64_t Size;
};

// Every entry below Folder as the program's search reports it, each one's record read in full
// (which is when a careless walker would open it). OnEach sees every entry, OnEachFolder every
// folder the walk offers; KeepLimit bounds what the walk keeps for the listing.
std::vector<Found> SearchAll(const std::string& Folder, bool* Completed = nullptr,
                             const std::function<void(const std::string&)>& OnEach = {},
                             const std::function<void(const std::string&)>& OnEachFolder = {},
                             std::size_t KeepLimit = TSearchFile::kDefaultKeptListingLimit) {
    TSearchFile search(nullptr);
    search.SetDirectory(Folder);
    search.SetRecursive(true);
    search.SetKeptListingLimit(KeepLimit);
    std::vector<Found> found;
    search.SetOnFind([&](TObject*, AnsiString name, const TSearchFileData& data, bool&) {
        (void)data.LastWriteTimeValid();
        (void)data.IsReadOnly();
        found.push_back({name, data.IsDirectory(), data.Size()});
        if (OnEach) OnEach(name);
    });
    if (OnEachFolder)
        search.SetOnFindDir(
            [&](TObject*, AnsiString name, const TSearchFileData&, bool&, bool&) { OnEachFolder(name); });
    const bool completed = search.Search();
    if (Completed) *Completed = completed;
    return found;
}

Strings Names(const std::vector<Found>& Entries, const std::string& Below) {
    Strings names;
    for (const Found& f : Entries) names.push_back(f.Name.substr(Below.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
}

Strings Lines(const std::string& Text) {
    Strings lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string Join(const Strings& Parts) {
    std::string out;
    for (const std::string& p : Parts) out += p + "\n";
    return out;
}

// ---- paths longer than PATH_MAX

struct LongPaths : ::testing::Test {
    ScratchDir Root;
    Strings Chain; // 45 folders of 200-byte names: the deepest path is about 9,000 bytes
    void SetUp() override {
        for (int i = 0; i < 45; ++i) Chain.push_back(std::string(196, 'a' + i % 26) + std::to_string(1000 + i));
        for (std::size_t depth = 1; depth <= Chain.size(); ++depth)
            faults::MakeDeep(Root.Path(), Strings(Chain.begin(), Chain.begin() + static_cast<long>(depth)),
                             "file" + std::to_string(depth));
        faults::WriteDeep(Root.Path(), Chain, "deepest.txt", "twelve bytes");
        faults::MakeDeep(Root.Path(), {"short", "branch"}, "leaf");
    }
    std::string Deep(std::size_t Depth) const {
        std::string p = Root.Path();
        for (std::size_t i = 0; i < Depth; ++i) p += "/" + Chain[i];
        return p;
    }
};

TEST_F(LongPaths, EveryEntryIsListedAsFindListsIt) {
    ASSERT_GT(Deep(Chain.size()).size(), 2u * PATH_MAX);
    const Strings theirs = Lines(faults::Run({"find", Root.Path(), "-mindepth", "1"}));
    // Folders kept from the walk are opened again by their long paths only for the records;
    // with nothing kept, every folder is listed through its long path.
    for (const std::size_t limit : {TSearchFile::kDefaultKeptListingLimit, std::size_t{0}}) {
        bool completed = false;
        const std::vector<Found> found = SearchAll(Root.Path(), &completed, {}, {}, limit);
        EXPECT_TRUE(completed);
        Strings ours;
        for (const Found& f : found) ours.push_back(f.Name);
        std::sort(ours.begin(), ours.end());
        EXPECT_EQ(ours.size(), 45u * 2 + 1 + 3);
        EXPECT_EQ(ours, theirs);
        // The records of the deepest entries come from the entries themselves.
        const auto deepest = std::find_if(found.begin(), found.end(), [](const Found& f) {
            return f.Name.size() > 12 && f.Name.compare(f.Name.size() - 12, 12, "/deepest.txt") == 0;
        });
        ASSERT_NE(deepest, found.end());
        EXPECT_EQ(deepest->Size, 12);
        EXPECT_FALSE(deepest->IsDirectory);
    }
}

TEST_F(LongPaths, AStartingFolderBeyondTheLimitIsSearchedToo) {
    const std::string start = Deep(25);
    ASSERT_GT(start.size(), static_cast<std::size_t>(PATH_MAX));
    IFileSystem& fs = DefaultFileSystem();
    ASSERT_TRUE(fs.GetFileAttributes(start).has_value());
    EXPECT_TRUE(*fs.GetFileAttributes(start) & faDirectory);
    EXPECT_EQ(fs.GetFileAttributes(start + "/file25").value_or(faDirectory) & faDirectory, 0u);
    EXPECT_FALSE(fs.GetFileAttributes(start + "/missing").has_value());
    ASSERT_NE(fs.FindFirstFile(start), nullptr);
    EXPECT_EQ(fs.FindFirstFile(start)->FileName(), Chain[24]);
    // Below it: each deeper folder, the file beside each, and the deepest file.
    Strings expected{"file25"};
    std::string below;
    for (std::size_t d = 25; d < Chain.size(); ++d) {
        below += (below.empty() ? "" : "/") + Chain[d];
        expected.push_back(below);
        expected.push_back(below + "/file" + std::to_string(d + 1));
    }
    expected.push_back(below + "/deepest.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(SearchAll(start + "/"), start), expected);
}

TEST_F(LongPaths, AMissingPieceOfALongPathIsNotFound) {
    IFileSystem& fs = DefaultFileSystem();
    const std::string broken = Deep(20) + "/nothing/" + Chain[21] + "/" + Chain[22];
    EXPECT_FALSE(fs.GetFileAttributes(broken).has_value());
    EXPECT_EQ(fs.FindFirstFile(broken + "/", "*.*"), nullptr);
    // A name longer than a folder entry may be is refused, not cut.
    EXPECT_EQ(fs.FindFirstFile(Deep(20) + "/" + std::string(5000, 'x') + "/", "*.*"), nullptr);
}

// ---- links, FIFOs and sockets

TEST(SpecialEntries, SymbolicLinkLoopsAreListedOnceAndNeverFollowed) {
    ScratchDir root;
    faults::MakeDeep(root.Path(), {"a"}, "file");
    ASSERT_EQ(::symlink(".", (root / "a/self").c_str()), 0);
    ASSERT_EQ(::symlink("..", (root / "a/up").c_str()), 0);
    ASSERT_EQ(::symlink(root.Path().c_str(), (root / "a/home").c_str()), 0);
    ASSERT_EQ(::symlink("loop2", (root / "loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", (root / "loop2").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (root / "dangling").c_str()), 0);
    bool completed = false;
    const std::vector<Found> found = SearchAll(root.Path(), &completed);
    EXPECT_TRUE(completed);
    EXPECT_EQ(Names(found, root.Path()),
              (Strings{"a", "a/file", "a/home", "a/self", "a/up", "dangling", "loop1", "loop2"}));
    for (const Found& f : found)
        if (f.Name != root / "a") {
            EXPECT_FALSE(f.IsDirectory) << f.Name;
        }
}

TEST(SpecialEntries, AFifoAndASocketAreListedAndNeverOpened) {
    ScratchDir root;
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0644), 0);
    const tv::TFileDescriptor sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(sock);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = root / "sock";
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    faults::WriteFile(root / "plain", "x");

    // Every successful open of anything in the folder is an event; opening the FIFO for reading
    // would also block, as no one writes to it.
    const tv::TFileDescriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(watch);
    ASSERT_GE(::inotify_add_watch(watch.Get(), root.Path().c_str(), IN_OPEN), 0);
    bool completed = false;
    const std::vector<Found> found = SearchAll(root.Path(), &completed);
    EXPECT_TRUE(completed);
    EXPECT_EQ(Names(found, root.Path()), (Strings{"pipe", "plain", "sock"}));
    for (const Found& f : found) {
        EXPECT_FALSE(f.IsDirectory) << f.Name;
        EXPECT_EQ(f.Size, f.Name == root / "plain" ? 1 : 0) << f.Name;
    }
    Strings opened;
    alignas(inotify_event) char buf[8192];
    for (ssize_t n; (n = ::read(watch.Get(), buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            if (e->len) opened.push_back(e->name);
            p += sizeof(inotify_event) + e->len;
        }
    EXPECT_EQ(opened, Strings{});
}

TEST(SpecialEntries, NamesThatAreNotTextAreListedByteForByteAsFindListsThem) {
    ScratchDir root;
    const Strings names{"\xFF\xFE", "line\nbreak", "cr\rname", "back\\slash", "star*", "q?", "-dash",
                        " space ", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97", "tab\t", "%s%n", "\x81\x5C"};
    for (const std::string& n : names) faults::WriteFile(root / n, n);
    faults::MakeDeep(root.Path(), {"\xC0\xAF"}, "\xED\xA0\x80");
    bool completed = false;
    Strings ours;
    for (const Found& f : SearchAll(root.Path(), &completed)) ours.push_back(f.Name);
    EXPECT_TRUE(completed);
    std::sort(ours.begin(), ours.end());
    Strings theirs;
    const std::string out = faults::Run({"find", root.Path(), "-mindepth", "1", "-print0"});
    for (std::size_t at = 0, nul; (nul = out.find('\0', at)) != std::string::npos; at = nul + 1)
        theirs.push_back(out.substr(at, nul - at));
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(ours.size(), names.size() + 2);
    EXPECT_EQ(ours, theirs);
}

// ---- folders that can't be read

struct LockedCase {
    const char* Name;
    mode_t Mode;
    Strings Listed;
};

void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.Name; }

class LockedFolder : public ::testing::TestWithParam<LockedCase> {};

TEST_P(LockedFolder, IsListedAndWhatCantBeReadBelowItIsLeftOut) {
    ScratchDir root;
    faults::MakeDeep(root.Path(), {"open"}, "x");
    faults::MakeDeep(root.Path(), {"locked", "sub"}, "inner");
    faults::MakeDeep(root.Path(), {"locked"}, "secret");
    ASSERT_EQ(::chmod((root / "locked").c_str(), GetParam().Mode), 0);
    const std::string report = faults::Unprivileged([&] {
        bool completed = false;
        Strings names = Names(SearchAll(root.Path(), &completed), root.Path());
        return std::string(completed ? "completed\n" : "stopped\n") + Join(names);
    });
    EXPECT_EQ(report, "completed\n" + Join(GetParam().Listed));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LockedFolder,
    ::testing::Values(LockedCase{"no_access", 0, {"locked", "open", "open/x"}},
                      LockedCase{"enter_only", 0111, {"locked", "open", "open/x"}},
                      LockedCase{"list_only", 0444, {"locked", "locked/secret", "locked/sub", "open", "open/x"}},
                      LockedCase{"readable", 0555,
                                 {"locked", "locked/secret", "locked/sub", "locked/sub/inner", "open", "open/x"}}));

// ---- folders that change while they are walked

struct Shaken : ::testing::Test {
    ScratchDir Root;
    void SetUp() override {
        faults::MakeDeep(Root.Path(), {"a"}, "1");
        faults::MakeDeep(Root.Path(), {"m", "deep"}, "2");
        faults::MakeDeep(Root.Path(), {"z"}, "3");
        if (faults::IsRoot()) faults::Run({"chown", "-R", "65534:65534", Root.Path()});
    }
};

TEST_F(Shaken, AFolderThatVanishesDuringTheWalkIsSkippedAndTheRestIsListed) {
    bool completed = false;
    const std::vector<Found> found = SearchAll(Root.Path(), &completed, {}, [&](const std::string& folder) {
        if (folder == Root / "m") faults::Run({"rm", "-rf", "--", Root / "m"});
    });
    EXPECT_TRUE(completed);
    EXPECT_EQ(Join(Names(found, Root.Path())), Join({"a", "a/1", "m", "z", "z/3"}));
}

// Once the walk has read the tree, the listing shows each folder as the walk read it; only a
// folder that was not kept (past the memory limit, here 0) is read again, and then it is gone.
TEST_F(Shaken, AFolderThatVanishesDuringTheListingIsListedAsTheWalkReadIt) {
    for (const std::size_t limit : {TSearchFile::kDefaultKeptListingLimit, std::size_t{0}}) {
        faults::WriteFile(Root / "m/deep/2", "two");
        bool completed = false;
        bool removed = false;
        const std::vector<Found> found = SearchAll(
            Root.Path(), &completed,
            [&](const std::string&) {
                if (removed) return;
                removed = true;
                faults::Run({"rm", "-rf", "--", Root / "m"});
            },
            {}, limit);
        EXPECT_TRUE(completed);
        const Strings names = Names(found, Root.Path());
        const Strings expected = limit ? Strings{"a", "a/1", "m", "m/deep", "m/deep/2", "z", "z/3"}
                                       : Strings{"a", "a/1", "m", "z", "z/3"};
        EXPECT_EQ(Join(names), Join(expected)) << limit;
        for (const Found& f : found)
            if (f.Name.find("/m/") != std::string::npos) {
                // Its record has nothing to be read from any more: only what the walk saw.
                EXPECT_EQ(f.IsDirectory, f.Name == Root / "m/deep") << f.Name;
                EXPECT_EQ(f.Size, 0) << f.Name;
            }
        SetUp();
    }
}

TEST_F(Shaken, AFolderThatBecomesUnreadableIsSkippedAndTheRestIsListed) {
    const std::string report = faults::Unprivileged([&] {
        bool completed = false;
        bool locked = false;
        const std::vector<Found> found = SearchAll(Root.Path(), &completed, {}, [&](const std::string& folder) {
            if (folder == Root / "m/deep" && ::chmod(folder.c_str(), 0) == 0) locked = true;
        });
        Strings names = Names(found, Root.Path());
        return std::string(completed && locked ? "completed\n" : "stopped\n") + Join(names);
    });
    EXPECT_EQ(report, "completed\n" + Join({"a", "a/1", "m", "m/deep", "z", "z/3"}));
}

} // namespace
