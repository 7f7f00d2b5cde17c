// The file-system implementations: masks, path expansion, lookups and time stamps.
#include "fs/FileSystem.h"
#include "testing/MemoryFileSystem.h"
#include "fs/FileDescriptor.h"
#include "fs/PosixFileSystem.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <ctime>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tv::TCodePage;
using tv::TMemoryFileSystem;
using Profile = TMemoryFileSystem::TProfile;

TEST(MatchesMask, Table) {
    struct Case {
        TCodePage cp;
        const char* name;
        const char* mask;
        bool ignoreCase;
        bool expected;
    };
    // For "abcabd" against "*abd" the star must be able to retry: "abc" fails on its third
    // character, and the match is found at offset 3. A byte that is invalid UTF-8, such as 0xFF,
    // counts as one character for "?". In code page 932 the pair 95 5C is one character, so its
    // second byte must not be compared with "\" alone.
    const Case cases[] = {
        {TCodePage::Utf8, "README", "*.*", false, true},
        {TCodePage::Utf8, ".", "*.*", false, true},
        {TCodePage::Utf8, "a.txt", "*.txt", false, true},
        {TCodePage::Utf8, "a.txt.bak", "*.txt", false, false},
        {TCodePage::Utf8, ".txt", "*.txt", false, true},
        {TCodePage::Utf8, "a.TXT", "*.txt", false, false},
        {TCodePage::Utf8, "a.TXT", "*.txt", true, true},
        {TCodePage::Utf8, "abc", "a?c", false, true},
        {TCodePage::Utf8, "ac", "a?c", false, false},
        {TCodePage::Utf8, "a\xE6\x97\xA5" "c", "a?c", false, true},      // ? is one whole character
        {TCodePage::Utf8, "a\xFF" "c", "a?c", false, true},
        {TCodePage::Utf8, "aXbXc", "a*b*c", false, true},
        {TCodePage::Utf8, "abcabd", "*abd", false, true},
        {TCodePage::Utf8, "", "*", false, true},
        {TCodePage::Utf8, "x", "", false, false},
        {TCodePage::Utf8, "a*b", "a*b", false, true},
        {TCodePage::Cp932, "\x95\x5C.txt", "?.txt", false, true},
        {TCodePage::Cp932, "\x83\x41", "\x83\x61", true, false},         // ア is not ャ, whatever the case rule
        {TCodePage::Cp932, "\x95\x5C", "*\\", false, false},             // the trail byte is no "\"
    };
    for (const Case& c : cases)
        EXPECT_EQ(tv::MatchesMask(c.cp, c.name, c.mask, c.ignoreCase), c.expected) << c.name << " ~ " << c.mask;
}

TEST(DosDateTime, TwoSecondStepsFrom1980To2107) {
    TMemoryFileSystem fs(Profile::Posix);
    struct Case {
        std::int64_t unix;
        bool ok;
        std::uint16_t date, time;
    };
    // A DOS date holds the year less 1980 from bit 9, the month from bit 5 and the day below it.
    // The time holds hours from bit 11, minutes from bit 5 and seconds halved, so 04:05:07 stores
    // 7 / 2 = 3 and 23:59:59 stores 29.
    const Case cases[] = {
        {315532800, true, (0 << 9) | (1 << 5) | 1, 0},                         // 1980-01-01 00:00:00
        {315532799, false, 0, 0},                                              // a second earlier
        {981173107, true, (21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3}, // 2001-02-03 04:05:07
        {4354819199, true, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {4354819200, false, 0, 0},                                             // 2108-01-01
    };
    for (const Case& c : cases) {
        std::uint16_t date = 0, time = 0;
        // The fraction just under a second must not round up: 315532799 stays before 1980, and
        // 4354819199 still fits into 2107.
        EXPECT_EQ(fs.FileTimeToDosDateTime(tv::FileTimeFromUnix(c.unix, 999999999), date, time), c.ok) << c.unix;
        // The outputs are compared only after success; a refused time makes no promise about them
        // here.
        if (c.ok) {
            EXPECT_EQ(date, c.date) << c.unix;
            EXPECT_EQ(time, c.time) << c.unix;
        }
    }
    std::uint16_t date = 0, time = 0;
    EXPECT_FALSE(fs.FileTimeToDosDateTime(0, date, time));
    // A time one second below the start of the file-time range gives 0 instead of wrapping round.
    EXPECT_EQ(tv::FileTimeFromUnix(-tv::kFileTimeUnixEpoch - 1, 0), 0u);
}

TEST(PosixFileSystem, LocalTimeAgreesWithTheCLibrary) {
    // A zone with summer time, given as a rule so that no zone database is needed; the
    // conversion must notice the change of zone too.
    const char* old = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may not survive the setenv below.
    const std::string saved = old ? old : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // localtime_r need not read TZ by itself, so the reference values depend on this call.
    tzset();
    tv::TPosixFileSystem fs;
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::int64_t> dist(0, 4354819199);
    // Random instants, and neighbours that fall in the same hour, so the cache is exercised.
    for (int i = 0; i < 2000; ++i) {
        // Even i walks in steps of 3602 seconds from 1711846800, which is 01:00 UTC on 31 March
        // 2024, the moment this rule enters summer time. Odd i jumps anywhere from 1970 to the end
        // of 2107.
        const std::int64_t t = i % 2 ? dist(rng) : 1711846800 + i * 1801; // around a spring change in Europe
        tv::TFileTime local = 0;
        ASSERT_TRUE(fs.FileTimeToLocalFileTime(tv::FileTimeFromUnix(t, 0), local));
        const time_t tt = static_cast<time_t>(t);
        std::tm tm{};
        localtime_r(&tt, &tm);
        // tm_gmtoff is the seconds east of UTC, 3600 in winter and 7200 in summer under this rule.
        // Adding it before converting gives the wall-clock time as a file time.
        EXPECT_EQ(local, tv::FileTimeFromUnix(t + tm.tm_gmtoff, 0)) << t;
    }
    // An unset TZ must be removed again, not set to "", because an empty value selects UTC instead
    // of the system's zone.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    // Makes the C library drop the test zone, so that later tests in this process do not inherit
    // it.
    tzset();
}

TEST(PosixFileSystem, FullPathName) {
    tv::TPosixFileSystem fs;
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    const std::string cwd = buf;
    struct Case {
        std::string in, out;
    };
    // A trailing delimiter survives only if the input had one: "/a/b/.." gives "/a", but
    // "/a/b/../" gives "/a/". Going up from the root stays at the root, and a path with a NUL
    // inside gives an empty result. The length passed to std::string is what keeps that NUL. A
    // working directory of "/" is joined without a second slash.
    const Case cases[] = {
        {"/", "/"},
        {"/usr/", "/usr/"},
        {"/usr/./lib/../share", "/usr/share"},
        {"//usr//share//", "/usr/share/"},
        {"/..", "/"},
        {"/a/b/..", "/a"},
        {"/a/b/../", "/a/"},
        {"", ""},
        {std::string("/a\0b", 4), ""},
        {"x", cwd == "/" ? "/x" : cwd + "/x"},
        {".", cwd},
    };
    for (const Case& c : cases) EXPECT_EQ(fs.GetFullPathName(c.in), c.out) << c.in;
}

TEST(PosixFileSystem, PlainLookupFindsRootAndTrailingDelimiter) {
    tv::TPosixFileSystem fs;
    // The name comes from the last component even when a delimiter follows it, while the root,
    // which has no such component, is named "/".
    for (const char* path : {"/", "/tmp", "/tmp/"}) {
        auto handle = fs.FindFirstFile(path);
        ASSERT_NE(handle, nullptr) << path;
        EXPECT_TRUE(handle->IsDirectory()) << path;
        EXPECT_EQ(handle->FileName(), std::string(path) == "/" ? "/" : "tmp");
        // A lookup without a mask yields a single entry.
        EXPECT_FALSE(handle->FindNext());
        EXPECT_TRUE(fs.GetFileAttributes(path).has_value());
    }
    EXPECT_EQ(fs.FindFirstFile("/no/such/path"), nullptr);
    EXPECT_FALSE(fs.GetFileAttributes("/no/such/path").has_value());
    // The folder exists here, so null also stands for a mask that matches nothing.
    EXPECT_EQ(fs.FindFirstFile("/", "no-such-name-*"), nullptr);
    EXPECT_EQ(fs.PathDelimiter(), '/');
    EXPECT_EQ(fs.GetWindowsDirectory(), "");
}

TEST(MemoryFileSystem, WindowsFullPathName) {
    TMemoryFileSystem fs(Profile::Windows);
    // Gives drive C a current folder and leaves D without one, which is why "C:" expands to the
    // work folder but "D:" to its root.
    fs.SetCurrentDirectory("C:\\work\\dir");
    struct Case {
        std::string in, out;
    };
    // Both slashes are accepted and come out as "\". A path starting with "\" keeps the current
    // drive only. The 5C that ends the pair 95 5C belongs to the character, so it neither counts
    // as a trailing delimiter nor splits the name when ".." follows.
    const Case cases[] = {
        {"C:\\", "C:\\"},
        {"C:\\data\\", "C:\\data\\"},
        {"C:/data/./x/..", "C:\\data"},
        {"C:\\..\\..", "C:\\"},
        {"name", "C:\\work\\dir\\name"},
        {"..\\other\\", "C:\\work\\other\\"},
        {"\\top", "C:\\top"},
        {"C:", "C:\\work\\dir"},
        {"D:", "D:\\"},
        {"D:x", "D:\\x"},
        {"C:\\\x95\x5C", "C:\\\x95\x5C"},           // 表: no trailing delimiter seen
        {"C:\\\x95\x5C\\..", "C:\\"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fs.GetFullPathName(c.in), c.out) << c.in;
}

TEST(MemoryFileSystem, WindowsLookupsAndListing) {
    TMemoryFileSystem fs(Profile::Windows);
    tv::TMemoryEntryInfo info;
    info.ShortName = "LONGNA~1.TXT";
    fs.AddFile("C:\\Data\\Long name.txt", info);
    fs.AddFolder("C:\\Data\\Sub");
    // Neither a drive root nor a trailing "\" is found by the plain lookup.
    EXPECT_EQ(fs.FindFirstFile("C:\\"), nullptr);
    EXPECT_EQ(fs.FindFirstFile("C:\\Data\\"), nullptr);
    // The lookup ignores case, yet the name comes back as it was stored.
    auto plain = fs.FindFirstFile("c:\\DATA");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->FileName(), "Data");
    // Given up here so that the count of open handles further down sees only the listing.
    plain.reset();
    // Attributes are answered where the plain lookup fails: for a drive root and for a folder with
    // a trailing "\". A file with a trailing "\" is still refused.
    EXPECT_TRUE(fs.GetFileAttributes("C:\\").has_value());
    EXPECT_TRUE(fs.GetFileAttributes("C:\\Data\\").has_value());
    EXPECT_FALSE(fs.GetFileAttributes("C:\\Data\\Long name.txt\\").has_value());

    std::vector<std::string> names;
    auto handle = fs.FindFirstFile("C:\\data\\", "*.*");
    ASSERT_NE(handle, nullptr);
    // FindFirstFile already stands on the first entry, so the body runs before FindNext.
    do names.push_back(handle->FileName() + "|" + handle->AlternateFileName());
    while (handle->FindNext());
    EXPECT_EQ(names, (std::vector<std::string>{".|", "..|", "Long name.txt|LONGNA~1.TXT", "Sub|"}));
    handle.reset();
    // A root lists no dot entries.
    handle = fs.FindFirstFile("C:\\", "*");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->FileName(), "Data");
    // One, not three: the handles of the earlier lookups were given back when they were reset.
    EXPECT_EQ(fs.OpenHandles(), 1);
    handle.reset();
    EXPECT_EQ(fs.OpenHandles(), 0);
}

TEST(MemoryFileSystem, OpenFindKeepsItsViewAndUnreadableFolders) {
    TMemoryFileSystem fs(Profile::Posix);
    fs.AddFile("/d/a");
    fs.AddFile("/d/b");
    fs.AddFolder("/locked");
    fs.SetUnreadable("/locked");
    auto handle = fs.FindFirstFile("/d", "*");
    ASSERT_NE(handle, nullptr);
    // Removing the folder while the listing is open must not disturb it: "a" and "b" are still
    // delivered, and only a new lookup fails.
    EXPECT_TRUE(fs.Remove("/d"));
    EXPECT_EQ(handle->FileName(), "a");
    ASSERT_TRUE(handle->FindNext());
    EXPECT_EQ(handle->FileName(), "b");
    EXPECT_FALSE(handle->FindNext());
    EXPECT_EQ(fs.FindFirstFile("/d", "*"), nullptr);
    EXPECT_EQ(fs.FindFirstFile("/locked", "*"), nullptr);
    // Being unreadable blocks the listing alone; the folder itself can still be queried.
    EXPECT_TRUE(fs.GetFileAttributes("/locked").has_value());
    auto root = fs.FindFirstFile("/");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FileName(), "/");
    EXPECT_THROW(fs.AddFile("relative"), tv::Exception);
}

} // namespace

namespace {

TEST(FolderEntries, NamesKindsAndAlternatesSurviveAppendingARange) {
    tv::TFolderEntries read;
    read.Add("first", false);
    read.Add("long name.txt", false, "LONGNA~1.TXT");
    read.Add("\x95\x5C", true);
    read.Add("", false); // not a real name, but the arena must not run two names together
    read.Add("last", true, "LAST~1");
    tv::TFolderEntries kept;
    kept.Add("before", true);
    // Takes entries 1 to 4 of the source and leaves out "first". They land behind "before", so
    // positions in the name storage have to be adjusted, including those of the empty name and of
    // the missing alternates.
    kept.Append(read, 1, 4);
    struct Row {
        const char* name;
        const char* alternate;
        bool directory;
    };
    const Row rows[] = {{"before", "", true},
                        {"long name.txt", "LONGNA~1.TXT", false},
                        {"\x95\x5C", "", true},
                        {"", "", false},
                        {"last", "LAST~1", true}};
    ASSERT_EQ(kept.Count(), std::size(rows));
    for (std::size_t i = 0; i < kept.Count(); ++i) {
        EXPECT_EQ(kept.Name(i), rows[i].name) << i;
        EXPECT_EQ(kept.AlternateName(i), rows[i].alternate) << i;
        EXPECT_EQ(kept.IsDirectory(i), rows[i].directory) << i;
    }
    kept.Clear();
    EXPECT_TRUE(kept.Empty());
    EXPECT_EQ(kept.Bytes(), 0u);
}

class PosixFolder : public testing::Test {
protected:
    // Must stay declared before Root, which is initialised from it; members are built in
    // declaration order.
    tv::test::TTempFolder Folder{"torvane-folder"};
    const std::string Root = Folder.Path();
    tv::TPosixFileSystem Fs;
};

TEST_F(PosixFolder, ReadsEveryEntryButTheDotsAndNeverEntersALink) {
    ASSERT_EQ(mkdir((Root + "/sub").c_str(), 0755), 0);
    // The target is relative to the link's own folder, so it means the sub folder made above.
    ASSERT_EQ(symlink("sub", (Root + "/link").c_str()), 0);
    // The temporary owner closes the descriptor at the end of the statement; only the created file
    // is wanted.
    ASSERT_TRUE(tv::TFileDescriptor(open((Root + "/file").c_str(), O_CREAT | O_WRONLY, 0644)));
    const auto folder = Fs.OpenFolder(Root);
    ASSERT_NE(folder, nullptr);
    tv::TFolderEntries entries;
    ASSERT_TRUE(folder->Read(entries));
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < entries.Count(); ++i)
        seen.push_back(std::string(entries.Name(i)) + (entries.IsDirectory(i) ? "/" : ""));
    // The system returns directory entries in no fixed order. The added "/" marks directories, so
    // a bare "link" shows that a link to a folder is not reported as one.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"file", "link", "sub/"}));

    EXPECT_NE(folder->OpenSubfolder("sub"), nullptr);
    EXPECT_EQ(folder->OpenSubfolder("link"), nullptr);
    EXPECT_EQ(folder->OpenSubfolder("file"), nullptr);
    EXPECT_EQ(Fs.OpenFolder(Root + "/link", false), nullptr);
    // With trailing slashes the system would follow the link even when asked not to, so they must
    // not get round the refusal. A real folder with a trailing slash still opens, and without the
    // second argument links are followed.
    EXPECT_EQ(Fs.OpenFolder(Root + "/link//", false), nullptr);
    EXPECT_NE(Fs.OpenFolder(Root + "/sub/", false), nullptr);
    EXPECT_NE(Fs.OpenFolder(Root + "/link"), nullptr);
    EXPECT_EQ(Fs.OpenFolder(Root + "/missing"), nullptr);

    // A link's own metadata, not its target's; an entry gone since the read keeps its kind.
    EXPECT_EQ(folder->Metadata("link", false).Attributes & (tv::faSymLink | tv::faDirectory), tv::faSymLink);
    ASSERT_EQ(rmdir((Root + "/sub").c_str()), 0);
    // The second argument is the kind known from the read; with the folder gone it is all that is
    // left to answer from.
    EXPECT_EQ(folder->Metadata("sub", true).Attributes, tv::faDirectory);
}

} // namespace
