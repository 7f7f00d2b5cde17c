// --exclude, --max-depth, several --name patterns and --long: parsing, refusals, pruning
// where the walk offers a folder, and the size and time fields.
#include "cli/CommandLine.h"
#include "listing/ListingRules.h"
#include "testing/CountingFileSystem.h"
#include "tests/cli/PrintedListing.h"
#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fnmatch.h>
#include <cstdlib>

namespace tv {
namespace {

// Checks the listing options at three levels: the parser's results and error texts, the rules for
// patterns, depths and times as plain functions, and whole listings printed from a tree held in
// memory. The printing tests fill in a command line by hand, without the parser, and compare the
// bytes that come back through PrintedListing. Their file system sits behind a wrapper that
// records opened folders, so a test can tell a folder left out of the output from one that was not
// read at all.
TEST(ListingOptionsCommandLine, RepeatedPatternsDepthAndLong) {
    TCommandLine Line;
    AnsiString Error;
    // Short options may share a word: in -plE the last letter takes the next word, .git, as its
    // value, while -d3 carries its value with it. Excludes and names pile up in the order given.
    ASSERT_TRUE(ParseCommandLine({"-plE", ".git", "--exclude=node_modules", "-n", "*.jpg", "--name", "*.png", "-d3", "dir"},
                                 Line, Error))
        << Error;
    EXPECT_TRUE(Line.Start.Listing.Long);
    EXPECT_EQ(Line.Start.Listing.Excludes, (std::vector<AnsiString>{".git", "node_modules"}));
    EXPECT_EQ(Line.Start.Listing.Filter.Names(), (std::vector<AnsiString>{"*.jpg", "*.png"}));
    EXPECT_EQ(Line.Start.Listing.MaxDepth, 3);
    ASSERT_TRUE(ParseCommandLine({"--max-depth", "2147483647", "--long", "d"}, Line, Error));
    EXPECT_EQ(Line.Start.Listing.MaxDepth, 2147483647);
    // Help and version need no path, even after --print.
    EXPECT_TRUE(ParseCommandLine({"-p", "--help"}, Line, Error));
}

TEST(ListingOptionsCommandLine, BadInputSaysWhatIsWrong) {
    // A message quotes the option as it was typed, so -E and --exclude differ in their texts. A
    // value may start with a dash, which makes -1 a bad depth and not an unknown option. In x[!]
    // the ']' straight after '!' is a member of the set, so nothing closes the bracket.
    const std::pair<std::vector<AnsiString>, AnsiString> Cases[] = {
        {{"-p"}, "no PATH to list for --print"},
        {{"-ps", "--long"}, "no PATH to list for --print"},
        {{"-E", "", "d"}, "empty pattern for -E"},
        {{"--exclude=", "d"}, "empty pattern for --exclude"},
        {{"--exclude", "[ab", "d"}, "invalid pattern '[ab' for --exclude (a '[' without its ']')"},
        {{"-n", "x[!]", "d"}, "invalid pattern 'x[!]' for -n (a '[' without its ']')"},
        {{"--name", "[[:alpha:]", "d"}, "invalid pattern '[[:alpha:]' for --name (a '[' without its ']')"},
        {{"-d", "0", "d"}, "invalid depth '0' for -d (a whole number from 1)"},
        {{"-d", "-1", "d"}, "invalid depth '-1' for -d (a whole number from 1)"},
        {{"--max-depth=x", "d"}, "invalid depth 'x' for --max-depth (a whole number from 1)"},
        {{"--max-depth", "2147483648", "d"}, "invalid depth '2147483648' for --max-depth (a whole number from 1)"},
        {{"-d", "+3", "d"}, "invalid depth '+3' for -d (a whole number from 1)"},
        {{"-d", ""}, "invalid depth '' for -d (a whole number from 1)"},
        {{"-pE"}, "option -E needs a value"},
        {{"--max-depth"}, "option --max-depth needs a value"},
        {{"--long=yes"}, "option --long takes no value"},
    };
    for (const auto& [Args, Expected] : Cases) {
        TCommandLine Line;
        AnsiString Error;
        EXPECT_FALSE(ParseCommandLine(Args, Line, Error)) << Expected;
        EXPECT_EQ(Error, Expected);
    }
}

TEST(ListingOptionsPatterns, BracketsMustClose) {
    // A ']' that comes first in a set, also after '!', is a member: []] is closed by its second
    // ']', while [] stays open. The ']' of a class such as [:digit:] does not close the set around
    // it, and a backslash makes the '[' after it plain text.
    const std::pair<const char*, TPatternFault> Cases[] = {
        {"", TPatternFault::Empty},
        {"*.jpg", TPatternFault::None},
        {"[ab]*", TPatternFault::None},
        {"[]]", TPatternFault::None},
        {"[!]]x", TPatternFault::None},
        {"[[:digit:]]", TPatternFault::None},
        {"\\[x", TPatternFault::None},
        {"a]", TPatternFault::None},
        {"[", TPatternFault::UnmatchedBracket},
        {"x[ab", TPatternFault::UnmatchedBracket},
        {"[]", TPatternFault::UnmatchedBracket},
        {"[[:digit:]", TPatternFault::UnmatchedBracket},
        {"[[:digit", TPatternFault::UnmatchedBracket},
    };
    for (const auto& [Pattern, Fault] : Cases) EXPECT_EQ(CheckPattern(Pattern), Fault) << Pattern;
    EXPECT_EQ(SplitPatterns(""), std::vector<AnsiString>());
    EXPECT_EQ(SplitPatterns("*.jpg;;x"), (std::vector<AnsiString>{"*.jpg", "", "x"}));
    EXPECT_EQ(JoinPatterns({"*.jpg", "*.png"}), "*.jpg;*.png");
}

TEST(ListingOptionsPatterns, InvalidUtf8NamesMatchByteForByte) {
    TEntryFilter Filter;
    Filter.SetNames({"*.txt", "bad\xff*"});
    EXPECT_TRUE(Filter.Accepts("/d/bad\xff\xfe.bin", false, '/'));
    EXPECT_TRUE(Filter.Accepts("/d/\xff\xfe.txt", false, '/'));
    // The same two bytes swapped must not match. Neither is valid UTF-8, so a matcher that put one
    // substitute character for both would accept this name.
    EXPECT_FALSE(Filter.Accepts("/d/bad\xfe\xff.bin", false, '/'));
    EXPECT_EQ(ParseDepth("007"), 7);
    EXPECT_EQ(ParseDepth("0"), 0);
    EXPECT_FALSE(ParseDepth("99999999999999999999"));
    EXPECT_FALSE(ParseDepth(" 1"));
}

// Patterns of "*" and literal bytes are matched without fnmatch; the answers must agree.
TEST(ListingOptionsPatterns, StarsAloneMatchAsFnmatchDoes) {
    // A star may stand for nothing, so a*b*c takes abc as well as aXbYc. *.tar.gz must reach the
    // end of the name and so refuses x.tar.gz.1, and the empty pattern takes the empty name alone.
    const char* Patterns[] = {"*", "**", "a*", "*b", "a*b*c", "*.tar.gz", "d0*", "日本*", "*語", "x", ""};
    const char* Names[] = {"", "a", "ab", "abc", "aXbYc", "x.tar.gz", "x.tar.gz.1", "d09", "日本語", "\xff語", "x"};
    for (const char* Pattern : Patterns)
        for (const char* Name : Names)
            EXPECT_EQ(NameMatches(Pattern, Name), ::fnmatch(Pattern, Name, 0) == 0) << Pattern << " " << Name;
}

TEST(ListingOptionsLong, LocalTimeAsCivilDate) {
    // The added fraction is one nanosecond short of a second, and it must be cut off, not rounded
    // up. For -1 that leaves 23:59:59 on the day before the epoch.
    auto At = [](std::int64_t UnixSeconds) { return FileTimeFromUnix(UnixSeconds, 999999999); };
    EXPECT_EQ(FormatLocalTime(0), "1601-01-01 00:00:00");
    EXPECT_EQ(FormatLocalTime(At(0)), "1970-01-01 00:00:00");
    EXPECT_EQ(FormatLocalTime(At(-1)), "1969-12-31 23:59:59");
    // 2000 is a leap year, being divisible by 400, and 2100 is not: there the second after 28
    // February is already 1 March.
    EXPECT_EQ(FormatLocalTime(At(951868799)), "2000-02-29 23:59:59");
    EXPECT_EQ(FormatLocalTime(At(4107542399)), "2100-02-28 23:59:59");
    EXPECT_EQ(FormatLocalTime(At(4107542400)), "2100-03-01 00:00:00");
    EXPECT_EQ(FormatLocalTime(At(253402300799)), "9999-12-31 23:59:59");
}

// AddFile makes the folders above a file, and a folder gives its entries in the order they were
// first added: a.jpg, .git, src, node_modules, b.png. The expected texts rest on that order.
class ListingOptionsPrint : public testing::Test {
protected:
    ListingOptionsPrint() : Memory(TMemoryFileSystem::TProfile::Posix), Fs(Memory) {
        setenv("LC_ALL", "C.UTF-8", 1);
        for (const char* File : {"/data/a.jpg", "/data/.git/objects/o", "/data/src/deep/f.png", "/data/src/keep.txt",
                                 "/data/node_modules/m.js", "/data/b.png", "/list.png"})
            Memory.AddFile(File);
        Memory.SetCurrentDirectory("/");
    }

    AnsiString Print(TCommandLine Options) { return test::PrintedListing(std::move(Options), Fs); }

    // Opened folders at or below Folder.
    std::vector<AnsiString> OpenedBelow(const AnsiString& Folder) const {
        std::vector<AnsiString> Found;
        for (const AnsiString& Path : Fs.Opened())
            if (Path.rfind(Folder, 0) == 0) Found.push_back(Path);
        return Found;
    }

    TMemoryFileSystem Memory;
    test::TCountingFileSystem Fs;
};

TEST_F(ListingOptionsPrint, AnExcludedFolderGetsNoLineAndIsNeverOpened) {
    TCommandLine Options;
    Options.Start.Listing.Relative = true;
    Options.Start.Listing.Excludes = {".git", "node_*"};
    Options.Start.Paths = {"/data"};
    EXPECT_EQ(Print(Options), "a.jpg\nsrc\nb.png\nsrc/deep\nsrc/keep.txt\nsrc/deep/f.png\n");
    EXPECT_EQ(OpenedBelow("/data/.git"), std::vector<AnsiString>());
    EXPECT_EQ(OpenedBelow("/data/node_modules"), std::vector<AnsiString>());
    // Proves that the record works; without it the two empty results above would also pass if
    // nothing were recorded.
    EXPECT_FALSE(OpenedBelow("/data/src/deep").empty());
    // A folder named as a path is searched all the same; a file named is filtered.
    Options.Start.Paths = {"/data/.git", "/data/b.png", "/list.png"};
    // The folder /data/.git is searched although .git is excluded, while the typed file b.png
    // falls to b.*. /list.png matches neither pattern and is printed as typed, even with Relative
    // set.
    Options.Start.Listing.Excludes = {".git", "b.*"};
    EXPECT_EQ(Print(Options), "objects\nobjects/o\n/list.png\n");
}

TEST_F(ListingOptionsPrint, DepthStopsWhereTheWalkOffersAFolder) {
    TCommandLine Options;
    Options.Start.Listing.Relative = true;
    Options.Start.Paths = {"/data"};
    const std::pair<int, AnsiString> Cases[] = {
        {1, "a.jpg\n.git\nsrc\nnode_modules\nb.png\n"},
        {2, "a.jpg\n.git\nsrc\nnode_modules\nb.png\n.git/objects\nsrc/deep\nsrc/keep.txt\nnode_modules/m.js\n"},
        {3, "a.jpg\n.git\nsrc\nnode_modules\nb.png\n.git/objects\nsrc/deep\nsrc/keep.txt\nnode_modules/m.js\n"
            ".git/objects/o\nsrc/deep/f.png\n"},
    };
    for (const auto& [Depth, Lines] : Cases) {
        Options.Start.Listing.MaxDepth = Depth;
        const std::size_t Before = Fs.Opened().size();
        EXPECT_EQ(Print(Options), Lines) << Depth;
        // Folders at the limit are listed but never opened.
        const std::vector<AnsiString> Opened = Fs.Opened();
        for (std::size_t I = Before; I < Opened.size(); ++I) {
            const AnsiString& Path = Opened[I];
            // The slashes less one give a folder's depth below /data: 0 for /data, 1 for
            // /data/src. At limit 1 just /data may be opened, since a folder of depth 1 would
            // yield entries of depth 2.
            EXPECT_LT(std::count(Path.begin(), Path.end(), '/') - 1, Depth) << Path;
        }
    }
    // With a trailing delimiter the depth counts the same.
    Options.Start.Paths = {"/data/"};
    Options.Start.Listing.MaxDepth = 1;
    EXPECT_EQ(Print(Options), "a.jpg\n.git\nsrc\nnode_modules\nb.png\n");
}

TEST_F(ListingOptionsPrint, AnyOfSeveralNamesWithTheOtherOptions) {
    TCommandLine Options;
    Options.Start.Listing.Filter.SetNames({"*.jpg", "*.png"});
    Options.Start.Paths = {"/data", "/list.png"};
    // Name patterns choose lines and do not stop the walk: src matches neither pattern, yet f.png
    // below it is found.
    EXPECT_EQ(Print(Options), "/data/a.jpg\n/data/b.png\n/data/src/deep/f.png\n/list.png\n");
    Options.Start.Listing.Excludes = {"src"};
    Options.Start.Listing.MaxDepth = 1;
    EXPECT_EQ(Print(Options), "/data/a.jpg\n/data/b.png\n/list.png\n");
}

class ListingOptionsLongPrint : public ListingOptionsPrint {
protected:
    static TMemoryEntryInfo Info(std::uint64_t Size, TFileTime LastWrite) {
        TMemoryEntryInfo Entry;
        Entry.Size = Size;
        Entry.LastWriteTime = LastWrite;
        return Entry;
    }

    ListingOptionsLongPrint() {
        // 540 minutes are nine hours: 1709211909 is 13:05:09 UTC on 29 February 2024 and prints as
        // 22:05:09.
        Memory.SetUtcOffsetMinutes(540);
        const TFileTime Leap = FileTimeFromUnix(1709211909, 500);
        Memory.AddFolder("/long/sub", Info(4096, Leap));
        Memory.AddFile("/long/f", Info(5000000000, Leap));
        Memory.AddFile("/long/gone", Info(3, Leap));
        Memory.AddFile("/long/sub/z", Info(0, FileTimeFromUnix(0, 0)));
        Fs.Vanish("gone");
    }
};

TEST_F(ListingOptionsLongPrint, SizeAndLocalTimeAfterTabs) {
    TCommandLine Options;
    Options.Start.Listing.Long = Options.Start.Listing.Relative = true;
    Options.Start.Paths = {"/long", "long/f", "long/gone"};
    // A found entry that has vanished keeps its line with both fields empty, tabs included; the
    // same file named as a path gets no line.
    EXPECT_EQ(Print(Options), "sub\t\t2024-02-29 22:05:09\n"
                              "f\t5000000000\t2024-02-29 22:05:09\n"
                              "gone\t\t\n"
                              "sub/z\t0\t1970-01-01 09:00:00\n"
                              "long/f\t5000000000\t2024-02-29 22:05:09\n");
    // NUL-ended and sorted whole: the fields stay with their path.
    Options.Null = Options.Start.Sort = true;
    Options.Start.Paths = {"/long"};
    const char Sorted[] = "f\t5000000000\t2024-02-29 22:05:09\0gone\t\t\0sub\t\t2024-02-29 22:05:09\0"
                          "sub/z\t0\t1970-01-01 09:00:00\0";
    // One is taken off for the literal's own terminator; the NUL written at the end of the text
    // stays and ends the last record.
    EXPECT_EQ(Print(Options), AnsiString(Sorted, sizeof Sorted - 1));
}

} // namespace
} // namespace tv
