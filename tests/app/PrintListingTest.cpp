/*
 * Runs the listing that goes to a stream instead of a window and compares its exact bytes. Run
 * fills the options, catches the output in memory and hands back the text, and the status too if
 * asked.
 */
#include "app/PrintListing.h"
#include "platform/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tv {
namespace {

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
        Options.Print = true;
        Options.Relative = Relative;
        Options.Sort = Sort;
        Options.Paths = std::move(Args);
        char* Buffer = nullptr;
        size_t Size = 0;
        // The stream allocates Buffer itself, and Buffer and Size are dependable only after a
        // flush or close. That is why the text is taken after fclose, and the memory has to be
        // freed here.
        std::FILE* Out = open_memstream(&Buffer, &Size);
        const int Result = PrintListing(Options, Fs, Out);
        std::fclose(Out);
        AnsiString Text(Buffer, Size);
        std::free(Buffer);
        if (Status) *Status = Result;
        return Text;
    }

    TMemoryFileSystem Fs;
};

TEST_F(PrintListingTest, ListsFoldersThenFilesAsTyped) {
    int Status = -1;
    EXPECT_EQ(Run({"/data", "list.txt", "missing"}, false, false, &Status),
              AnsiString("/data/b.txt\n/data/Sub\n/data/A.txt\n/data/bad\xff\xfe.txt\n/data/Sub/c.txt\nlist.txt\n"));
    EXPECT_EQ(Status, 0);
}

TEST_F(PrintListingTest, RelativeAndSortedAsTheWindowWouldHoldThem) {
    EXPECT_EQ(Run({"/data/"}, true, false), AnsiString("b.txt\nSub\nA.txt\nbad\xff\xfe.txt\nSub/c.txt\n"));
    // The file argument keeps its typed path even in relative mode, and the sort mixes it with the
    // folder's entries.
    EXPECT_EQ(Run({"/data", "/list.txt"}, true, true),
              AnsiString("/list.txt\nA.txt\nb.txt\nbad\xff\xfe.txt\nSub\nSub/c.txt\n"));
}

TEST_F(PrintListingTest, ANameWithALineBreakIsSortedAsTwoLines) {
    Fs.AddFile("/odd/z\nA");
    // One file name fills two lines of output; the sort works on lines, so its halves change
    // places.
    EXPECT_EQ(Run({"/odd"}, true, false), "z\nA\n");
    EXPECT_EQ(Run({"/odd"}, true, true), "A\nz\n");
}

TEST_F(PrintListingTest, AFailedWriteIsReported) {
    TCommandLine Options;
    Options.Paths = {"/data"};
    std::FILE* Full = std::fopen("/dev/full", "w");
    ASSERT_NE(Full, nullptr);
    // The device opens normally but refuses writes. The stream is buffered, so the failure may
    // show only at a flush, which must happen before the result is settled.
    EXPECT_EQ(PrintListing(Options, Fs, Full), 1);
    std::fclose(Full);
}

} // namespace
} // namespace tv
