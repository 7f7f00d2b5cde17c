/*
 * Checks what the terminal listing writes and returns, down to the byte: order, sorting, NUL
 * endings, filters, links and errors. A fixture holds a tree in memory; its helpers fill in the
 * options and hand them to PrintedListing, which catches the output and passes back the status.
 * Diagnostics go to stderr and are caught separately, around the run that causes them. The last
 * test calls PrintListing itself, since it needs a real stream that refuses data.
 */
#include "cli/PrintListing.h"
#include "testing/MemoryFileSystem.h"
#include "PrintedListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tv {
namespace {

// The bytes of a literal that may hold NUL bytes, without its terminator.
template <size_t N>
AnsiString Bytes(const char (&Text)[N]) {
    return AnsiString(Text, N - 1);
}

// Unsorted results follow the order in which the constructor adds files, level by level: /data/Sub
// stands second because adding its c.txt makes it, but c.txt itself comes after everything
// directly in /data.
class PrintListingTest : public testing::Test {
protected:
    PrintListingTest() : Fs(TMemoryFileSystem::TProfile::Posix) {
        Fs.AddFile("/data/b.txt");
        Fs.AddFile("/data/Sub/c.txt");
        Fs.AddFile("/data/A.txt");
        Fs.AddFile(AnsiString("/data/bad\xff\xfe.txt"));
        Fs.AddFile("/list.txt");
        Fs.SetCurrentDirectory("/");
        setenv("LC_ALL", "C.UTF-8", 1);
    }

    AnsiString Run(std::vector<AnsiString> Args, bool Relative = false, bool Sort = false, int* Status = nullptr) {
        TCommandLine Options;
        Options.Start.Listing.Relative = Relative;
        Options.Start.Sort = Sort;
        Options.Start.Paths = std::move(Args);
        return RunWith(Options, Status);
    }

    AnsiString RunWith(TCommandLine Options, int* Status = nullptr) {
        return test::PrintedListing(std::move(Options), Fs, Status);
    }

    TMemoryFileSystem Fs;
};

TEST_F(PrintListingTest, ListsFoldersThenFilesAsTyped) {
    int Status = -1;
    EXPECT_EQ(Run({"/data", "list.txt"}, false, false, &Status),
              AnsiString("/data/b.txt\n/data/Sub\n/data/A.txt\n/data/bad\xff\xfe.txt\n/data/Sub/c.txt\nlist.txt\n"));
    EXPECT_EQ(Status, 0);
}

TEST_F(PrintListingTest, RelativeAndSortedAsTheWindowWouldHoldThem) {
    EXPECT_EQ(Run({"/data/"}, true, false), AnsiString("b.txt\nSub\nA.txt\nbad\xff\xfe.txt\nSub/c.txt\n"));
    // Upper and lower case sort together: A.txt comes before b.txt, and Sub after bad. The '.' in
    // b.txt sorts before the 'a' of bad, and the '/' of the typed path before the letters.
    EXPECT_EQ(Run({"/data", "/list.txt"}, true, true),
              AnsiString("/list.txt\nA.txt\nb.txt\nbad\xff\xfe.txt\nSub\nSub/c.txt\n"));
}

TEST_F(PrintListingTest, ANameWithALineBreakIsSortedAsTwoLines) {
    Fs.AddFile("/odd/z\nA");
    EXPECT_EQ(Run({"/odd"}, true, false), "z\nA\n");
    EXPECT_EQ(Run({"/odd"}, true, true), "A\nz\n");
}

// The window's editor breaks a line at a CR; the terminal does not, so a sort only reorders
// the lines that the listing wrote and changes no byte of them.
TEST_F(PrintListingTest, ACarriageReturnInANameStaysInItsSortedLine) {
    for (const char* Name : {"cr\rname", "end\r", "\rlead", "both\r\nhalves", "a\r\r", "b"})
        Fs.AddFile(AnsiString("/odd/") + Name);
    // The line break between "both" and "halves" splits that name into two lines that sort apart,
    // and the CR stays at the end of the first.
    EXPECT_EQ(Run({"/odd"}, true, true), "\rlead\na\r\r\nb\nboth\r\ncr\rname\nend\r\nhalves\n");
    for (const bool Relative : {false, true}) {
        // Cuts at the line feed alone, so a CR stays part of its line, and relies on the text
        // ending with a line feed.
        const auto Lines = [](const AnsiString& Text) {
            std::vector<AnsiString> Result;
            for (size_t Start = 0, End; Start < Text.size(); Start = End + 1) {
                End = Text.find('\n', Start);
                Result.push_back(Text.substr(Start, End - Start));
            }
            return Result;
        };
        const std::vector<AnsiString> Listed = Lines(Run({"/odd", "/data"}, Relative, false));
        const std::vector<AnsiString> Sorted = Lines(Run({"/odd", "/data"}, Relative, true));
        EXPECT_TRUE(std::is_permutation(Listed.begin(), Listed.end(), Sorted.begin(), Sorted.end())) << Relative;
    }
}

TEST_F(PrintListingTest, NullEndsEveryPathAndKeepsALineBreakInsideOne) {
    Fs.AddFile("/odd/z\nA");
    Fs.AddFile("/odd/b");
    TCommandLine Options;
    Options.Null = Options.Start.Listing.Relative = true;
    Options.Start.Paths = {"/odd"};
    const AnsiString Listed = RunWith(Options);
    EXPECT_TRUE(Listed == Bytes("z\nA\0b\0") || Listed == Bytes("b\0z\nA\0")) << Listed;
    // Sorted whole, in the order the lines would have: "b" before "z...".
    Options.Start.Sort = true;
    EXPECT_EQ(RunWith(Options), Bytes("b\0z\nA\0"));
    Options.Start.Paths = {"/data", "/list.txt"};
    EXPECT_EQ(RunWith(Options), Bytes("/list.txt\0A.txt\0b.txt\0bad\xff\xfe.txt\0Sub\0Sub/c.txt\0"));
}

TEST_F(PrintListingTest, TheFilterAppliesToFoundEntriesAndToFilesAsTyped) {
    TCommandLine Options;
    Options.Start.Sort = true;
    Options.Start.Paths = {"/data", "list.txt", "/data/A.txt"};
    // Typed files are filtered too: both are dropped here, which leaves the one folder below
    // /data.
    Options.Start.Listing.Filter.Type = TEntryFilter::TType::Folder;
    EXPECT_EQ(RunWith(Options), "/data/Sub\n");
    Options.Start.Listing.Filter.Type = TEntryFilter::TType::File;
    Options.Start.Listing.Filter.NamePattern = "[Ab]*";
    // /data/A.txt is found below /data and typed as well; the duplicate is kept.
    EXPECT_EQ(RunWith(Options), "/data/A.txt\n/data/A.txt\n/data/b.txt\n/data/bad\xff\xfe.txt\n");
    Options.Start.Listing.Filter.NamePattern = "l*";
    EXPECT_EQ(RunWith(Options), "list.txt\n");
}

TEST_F(PrintListingTest, AMissingPathIsSaidAndTheListingGoesOn) {
    TCommandLine Options;
    Options.Start.Paths = {"missing", "list.txt", "/no/where"};
    int Status = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWith(Options, &Status), "list.txt\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "torvane: missing: No such file or directory\ntorvane: /no/where: No such file or directory\n");
    EXPECT_EQ(Status, 1);
    // The same variable must go back to 0: an earlier failure does not carry over.
    Options.Start.Paths = {"list.txt"};
    RunWith(Options, &Status);
    EXPECT_EQ(Status, 0);
}

// A loop through a link is said in its own words, with status 1, and the listing goes on.
TEST_F(PrintListingTest, FollowedLinksAndALoopAreSaid) {
    Fs.AddLink("/data/Sub/back", "/data");
    Fs.AddLink("/data/to-sub", "Sub");
    Fs.AddLink("/data/gone", "nowhere");
    Fs.AddFolder("/data/other");
    Fs.AddFile("/data/other/o");
    // A device number of its own makes this folder a separate file system. With OneFileSystem it
    // keeps its line in Top, but o below it is gone.
    Fs.SetDevice("/data/other", 7);
    struct TCase {
        bool OneFileSystem, Follow;
        AnsiString Out, Err;
        int Status;
    };
    const AnsiString Top = "b.txt\nSub\nA.txt\nbad\xff\xfe.txt\nto-sub\ngone\nother\n";
    // Sub/back leads to /data, which holds it, so with Follow it is listed and reported but not
    // read; the same happens through to-sub. The dangling link "gone" is listed with no diagnostic
    // even when links are followed.
    const TCase Cases[] = {
        {false, false, Top + "Sub/c.txt\nSub/back\nother/o\n", "", 0},
        {true, false, Top + "Sub/c.txt\nSub/back\n", "", 0},
        {false, true, Top + "Sub/c.txt\nSub/back\nto-sub/c.txt\nto-sub/back\nother/o\n",
         "torvane: /data/Sub/back: File system loop detected\ntorvane: /data/to-sub/back: File system loop detected\n", 1},
    };
    for (const TCase& Case : Cases) {
        TCommandLine Options;
        Options.Start.Listing.Relative = true;
        Options.Start.Listing.OneFileSystem = Case.OneFileSystem;
        Options.Start.Listing.FollowLinks = Case.Follow;
        Options.Start.Paths = {"/data"};
        int Status = -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunWith(Options, &Status), Case.Out);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), Case.Err);
        EXPECT_EQ(Status, Case.Status);
    }
}

TEST_F(PrintListingTest, AFailedWriteIsReported) {
    TCommandLine Options;
    Options.Start.Paths = {"/data"};
    // A short listing can wait in the stream's buffer, so the error may show first at a flush.
    // That has to happen before PrintListing returns, or the status could not be 1.
    std::FILE* Full = std::fopen("/dev/full", "w");
    ASSERT_NE(Full, nullptr);
    EXPECT_EQ(PrintListing(Options, Fs, Full), 1);
    std::fclose(Full);
}

} // namespace
} // namespace tv
