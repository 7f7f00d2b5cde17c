// A window started with --type or --name holds exactly what --print writes for the same
// command line, and keeps the filter for the listings that follow.
#include "window/MainWindow.h"
#include "cli/PrintListing.h"
#include "ListingWait.h"
#include "tests/cli/PrintedListing.h"
#include "testing/MemoryFileSystem.h"
#include "testing/ScriptedService.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tv {
namespace {

// Runs one set of start options through the print path and through a real window, both over the
// same in-memory files, and compares the two texts. Printed gives the expected lines, while Make
// opens the window and waits until its listing has ended, so the editor can be read at once. The
// destructor deletes the window in its body, while Fs and Scope still exist.
class WindowFilterTest : public testing::Test {
protected:
    WindowFilterTest() : Fs(TMemoryFileSystem::TProfile::Posix) {
        setenv("LC_ALL", "C.UTF-8", 1);
        for (const char* File : {"/data/a.txt", "/data/b.md", "/data/Sub/c.txt", "/data/Sub.txt/d.log", "/notes.txt",
                                 "/other/x.txt", "/other/y.md"})
            Fs.AddFile(File);
        Fs.SetCurrentDirectory("/");
    }
    ~WindowFilterTest() override { test::DeleteWithItsWalks(Form); }

    AnsiString Printed(const TCommandLine& Options) { return test::PrintedListing(Options, Fs); }

    TMainWindow& Make(const TCommandLine& Options) {
        Form = new TMainWindow(Options.Start, Fs);
        EXPECT_TRUE(test::WaitForListing(*Form));
        return *Form;
    }

    test::TScriptedServiceScope Scope;
    TMemoryFileSystem Fs;
    QPointer<TMainWindow> Form;
};

TEST_F(WindowFilterTest, TheWindowHoldsWhatPrintWrites) {
    using TType = TEntryFilter::TType;
    struct TCase {
        TType Type;
        std::optional<AnsiString> Pattern;
        bool Relative;
        AnsiString Lines;
    };
    // Names given directly pass through the filter too: the folder case drops notes.txt, and
    // [a-c].* drops it as well. The folder Sub.txt matches *.txt, but d.log inside it does not.
    // /data/a.txt appears twice because repeated paths are kept.
    const TCase Cases[] = {
        {TType::File, std::nullopt, false,
         "/data/a.txt\n/data/b.md\n/data/Sub/c.txt\n/data/Sub.txt/d.log\nnotes.txt\n/data/a.txt\n"},
        {TType::Folder, std::nullopt, true, "Sub\nSub.txt\n"},
        {TType::Any, "*.txt", true, "a.txt\nSub.txt\nSub/c.txt\nnotes.txt\n/data/a.txt\n"},
        {TType::File, "[a-c].*", false, "/data/a.txt\n/data/b.md\n/data/Sub/c.txt\n/data/a.txt\n"},
    };
    for (const TCase& Case : Cases) {
        TCommandLine Options;
        Options.Start.Paths = {"/data", "notes.txt", "/data/a.txt"};
        Options.Start.Listing.Relative = Case.Relative;
        Options.Start.Listing.Filter.Type = Case.Type;
        Options.Start.Listing.Filter.NamePattern = Case.Pattern;
        const AnsiString Lines = Printed(Options);
        // Checked against fixed text first, so a mistake shared by both paths still fails.
        EXPECT_EQ(Lines, Case.Lines);
        EXPECT_EQ(Make(Options).Editor()->Text(), Lines);
        // The next Make overwrites Form; deleting here also nulls the QPointer, so the destructor
        // never sees a stale address.
        delete Form.data();
    }
}

TEST_F(WindowFilterTest, TheFilterHoldsForLaterListings) {
    TCommandLine Options;
    Options.Start.Listing.Filter.NamePattern = "*.md";
    TMainWindow& F = Make(Options);
    Scope.Service.FolderAnswers = {"/other"};
    F.ListFolder();
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(F.Editor()->Text(), "/other/y.md\n");
    // /notes.txt fails *.md although it was dropped by name, and /other/y.md is added a second
    // time.
    F.ListDroppedPaths({"/notes.txt", "/data", "/other/y.md"});
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(F.Editor()->Text(), "/other/y.md\n/data/b.md\n/other/y.md\n");
}

} // namespace
} // namespace tv
